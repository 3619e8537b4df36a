#pragma once
// A byte archive in loading or storing mode, with the framework's encodings: 32-bit integers
// little-endian, and single-byte strings behind a 1, 3 or 7 byte length prefix.
//
// Strings pass through unchanged: the archive stores the bytes it is given and loads the bytes it
// finds. Which code page those bytes are in is the caller's business.
//
// Loading never trusts the data: a read that needs more bytes than remain reads nothing, yields 0
// or "", and marks the archive failed; every later read then fails as well. No read allocates more
// than the bytes that remain.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // A storing archive starts empty; a loading archive reads the given bytes from the start.
    explicit CArchive(Mode mode, std::vector<unsigned char> bytes = {});
    CArchive(const unsigned char* data, std::size_t size);  // loading, over a copy of the bytes

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    CArchive& operator<<(std::int32_t value);
    CArchive& operator<<(const std::string& bytes);
    CArchive& operator>>(std::int32_t& value);
    CArchive& operator>>(std::string& bytes);

    // Raw bytes, without a prefix. Read returns how many bytes it read (fewer at the end).
    void Write(const void* data, std::size_t size);
    std::size_t Read(void* data, std::size_t size);

    // Loading: a read ran out of data, or the caller found the data damaged (SetFailed).
    bool IsFailed() const { return m_failed; }
    void SetFailed() { m_failed = true; }
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }

    // Storing: everything written so far.
    const std::vector<unsigned char>& GetBuffer() const { return m_bytes; }

private:
    bool Take(std::size_t size, const unsigned char** at);
    void PutU16(std::uint16_t value);
    void PutU32(std::uint32_t value);
    bool GetU8(std::uint8_t& value);
    bool GetU16(std::uint16_t& value);
    bool GetU32(std::uint32_t& value);

    Mode m_mode;
    std::vector<unsigned char> m_bytes;
    std::size_t m_pos = 0;
    bool m_failed = false;
};
