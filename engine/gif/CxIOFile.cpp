/*
 * Forwards each CxIOFile operation to its stdio call after a no-stream check, and gives CxMemFile
 * its appending writes. Open, Write, Flush, PutC and Close clear errno before their call, so on
 * failure noteFailure records that call's own reason; only the first reason is kept.
 */
#include "engine/gif/CxFile.h"

#include <cerrno>

#if defined(__linux__)
#include <fcntl.h>
#endif

// A stream handed in is never closed by this object; only one from Open is.
CxIOFile::CxIOFile(std::FILE* fp) : m_fp(fp), m_bCloseFile(fp == nullptr) {}

CxIOFile::~CxIOFile() { Close(); }

void CxIOFile::noteFailure() {
    // The first failure wins; EIO is recorded when the failing call left errno at 0.
    if (m_errno == 0) m_errno = errno != 0 ? errno : EIO;
}

bool CxIOFile::Open(const char* filename, const char* mode) {
    if (m_fp != nullptr) return false;  // already open
    m_errno = 0;
    errno = 0;
    m_fp = std::fopen(filename, mode);
    if (m_fp == nullptr) {
        noteFailure();
        return false;
    }
    m_bCloseFile = true;
    m_writebackFrom = 0;
    return true;
}

bool CxIOFile::Close() {
    int result = 0;
    if (m_fp != nullptr && m_bCloseFile) {
        errno = 0;
        result = std::fclose(m_fp);
        // Cleared even when fclose fails, so the destructor's Close does not close the stream a
        // second time.
        m_fp = nullptr;
        if (result != 0) noteFailure();
    }
    // True with no stream, and with a stream not owned, which stays open.
    return result == 0;
}

unsigned long CxIOFile::Read(void* buffer, unsigned long size, unsigned long count) {
    if (m_fp == nullptr) return 0;
    return std::fread(buffer, size, count, m_fp);
}

unsigned long CxIOFile::Write(const void* buffer, unsigned long size, unsigned long count) {
    if (m_fp == nullptr) return 0;
    errno = 0;
    const unsigned long written = std::fwrite(buffer, size, count, m_fp);
    // Counts items, not bytes: any short count is a failure.
    if (written < count) noteFailure();
    return written;
}

bool CxIOFile::Seek(long offset, int origin) {
    if (m_fp == nullptr) return false;
    return std::fseek(m_fp, offset, origin) == 0;
}

long CxIOFile::Tell() {
    if (m_fp == nullptr) return 0;
    return std::ftell(m_fp);
}

long CxIOFile::Size() {
    // Goes to the end for its offset, then back to the position it started from.
    if (m_fp == nullptr) return -1;
    const long pos = std::ftell(m_fp);
    std::fseek(m_fp, 0, SEEK_END);
    const long size = std::ftell(m_fp);
    std::fseek(m_fp, pos, SEEK_SET);
    return size;
}

bool CxIOFile::Flush() {
    if (m_fp == nullptr) return false;
    errno = 0;
    if (std::fflush(m_fp) == 0) return true;
    noteFailure();
    return false;
}

void CxIOFile::StartWriteback() {
    if (!Flush()) return;
#if defined(__linux__)
    // From the page the last request ended in (written to since) to the end of the file; a
    // failure only loses the head start.
    constexpr long kPage = 4096;
    ::sync_file_range(::fileno(m_fp), m_writebackFrom, 0, SYNC_FILE_RANGE_WRITE);
    // Rounded down to a page: with end 10000 the next request starts at 8192, so the partly
    // written page is requested again.
    if (const long end = std::ftell(m_fp); end > 0) m_writebackFrom = end / kPage * kPage;
#endif
}

bool CxIOFile::Eof() {
    if (m_fp == nullptr) return true;
    return std::feof(m_fp) != 0;
}

long CxIOFile::Error() {
    if (m_fp == nullptr) return -1;
    return std::ferror(m_fp);
}

bool CxIOFile::PutC(unsigned char c) {
    if (m_fp == nullptr) return false;
    errno = 0;
    // fputc returns the byte written, or EOF on failure.
    if (std::fputc(c, m_fp) == c) return true;
    noteFailure();
    return false;
}

long CxIOFile::GetC() {
    if (m_fp == nullptr) return -1;
    return std::getc(m_fp);
}

char* CxIOFile::GetS(char* string, int n) {
    if (m_fp == nullptr) return nullptr;
    return std::fgets(string, n, m_fp);
}

long CxIOFile::Scanf(const char* format, void* output) {
    if (m_fp == nullptr) return -1;
    return std::fscanf(m_fp, format, output);
}

unsigned long CxMemFile::Write(const void* buffer, unsigned long size, unsigned long count) {
    if (buffer == nullptr || size == 0) return 0;
    const auto* p = static_cast<const unsigned char*>(buffer);
    // Appends size * count bytes and reports all count items written; a null buffer or zero size
    // adds nothing.
    m_bytes.insert(m_bytes.end(), p, p + size * count);
    return count;
}

bool CxMemFile::PutC(unsigned char c) {
    m_bytes.push_back(c);
    return true;
}
