#pragma once
// Names are UTF-8 in memory and single bytes of Windows-1252 in the score file, so that files stay
// interchangeable with the program's Windows files.
#include <string>

// Each character becomes its Windows-1252 byte; one that the code page lacks (and each byte of
// malformed UTF-8) becomes "?".
std::string Cp1252FromUtf8(const std::string& utf8);

// Every byte has a character: the five bytes that Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number, so any file reads and those
// bytes are written back unchanged.
std::string Utf8FromCp1252(const std::string& bytes);
