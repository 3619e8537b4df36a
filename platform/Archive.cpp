// The archive keeps its bytes in memory; files are read and written whole by platform/File.
#include "platform/Archive.h"

#include <cstring>
#include <utility>

// Values are appended to one byte vector and read back by a position that only moves forward. The
// insertion operators all end in Write; the extraction operators go through Take, which either
// advances m_pos or marks the archive failed. Nothing stored says what type a value has, so a
// loader must read the same types in the same order as they were written.
CArchive::CArchive(Mode mode, std::vector<unsigned char> bytes) : m_mode(mode), m_bytes(std::move(bytes))
{
    if (m_mode == store) m_bytes.clear();
}

CArchive::CArchive(const unsigned char* data, std::size_t size)
    : m_mode(load), m_bytes(data, data + size)
{
}

void CArchive::Write(const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void CArchive::PutU16(std::uint16_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    Write(b, 2);
}

void CArchive::PutU32(std::uint32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    Write(b, 4);
}

CArchive& CArchive::operator<<(std::int32_t value)
{
    // The cast keeps the bit pattern, so -2 is stored as FE FF FF FF.
    PutU32(static_cast<std::uint32_t>(value));
    return *this;
}

CArchive& CArchive::operator<<(const std::string& bytes)
{
    const std::size_t length = bytes.size();
    // FF in the first byte announces a longer prefix, so 254 is the longest length one byte can
    // hold; 255 becomes FF FF 00.
    if (length < 0xFF) {
        const unsigned char b = static_cast<unsigned char>(length);
        Write(&b, 1);
    } else if (length < 0xFFFE) {
        const unsigned char b = 0xFF;
        Write(&b, 1);
        PutU16(static_cast<std::uint16_t>(length));
    } else {
        // Length 65534 already takes this form: FF, FF FF, then FE FF 00 00.
        const unsigned char b = 0xFF;
        Write(&b, 1);
        PutU16(0xFFFF);
        PutU32(static_cast<std::uint32_t>(length));
    }
    Write(bytes.data(), length);
    return *this;
}

bool CArchive::Take(std::size_t size, const unsigned char** at)
{
    // Comparing with what remains avoids a sum that could overflow. A refused read leaves m_pos
    // unmoved.
    if (m_failed || size > Remaining()) {
        m_failed = true;
        return false;
    }
    *at = m_bytes.data() + m_pos;
    m_pos += size;
    return true;
}

std::size_t CArchive::Read(void* data, std::size_t size)
{
    if (m_failed) return 0;
    // Unlike Take, a short read here is no failure: the caller must compare the returned count.
    const std::size_t n = size < Remaining() ? size : Remaining();
    if (n > 0) std::memcpy(data, m_bytes.data() + m_pos, n);
    m_pos += n;
    return n;
}

bool CArchive::GetU8(std::uint8_t& value)
{
    const unsigned char* p = nullptr;
    if (!Take(1, &p)) return false;
    value = p[0];
    return true;
}

bool CArchive::GetU16(std::uint16_t& value)
{
    const unsigned char* p = nullptr;
    if (!Take(2, &p)) return false;
    value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool CArchive::GetU32(std::uint32_t& value)
{
    const unsigned char* p = nullptr;
    if (!Take(4, &p)) return false;
    // Each byte is widened before shifting, since a promoted int would overflow at 24 bits for
    // bytes from 0x80.
    value = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return true;
}

CArchive& CArchive::operator>>(std::int32_t& value)
{
    std::uint32_t v = 0;
    // A stored 0 and a failed read look alike; IsFailed tells them apart.
    value = GetU32(v) ? static_cast<std::int32_t>(v) : 0;
    return *this;
}

CArchive& CArchive::operator>>(std::string& bytes)
{
    bytes.clear();
    std::uint8_t b = 0;
    if (!GetU8(b)) return *this;
    std::uint32_t length = b;
    if (b == 0xFF) {
        std::uint16_t w = 0;
        if (!GetU16(w)) return *this;
        length = w;
        if (w == 0xFFFF && !GetU32(length)) return *this;
    }
    // The length is checked against what remains before anything is allocated.
    const unsigned char* p = nullptr;
    if (!Take(length, &p)) return *this;
    bytes.assign(reinterpret_cast<const char*>(p), length);
    return *this;
}
