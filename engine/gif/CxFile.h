#pragma once
// Byte sink and source used by the GIF encoder, and its implementation over a stdio stream.
//
// CxIOFile owns the stream it opened (close-on-release) and closes it when closed or destroyed.
// With no stream open every operation is a harmless no-op with a fixed result, so an encoder
// writing to a file that could not be created simply writes nowhere.

#include <cstdio>
#include <vector>

class CxFile {
public:
    virtual ~CxFile() = default;
    virtual bool Close() = 0;
    virtual unsigned long Read(void* buffer, unsigned long size, unsigned long count) = 0;
    virtual unsigned long Write(const void* buffer, unsigned long size, unsigned long count) = 0;
    virtual bool Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    virtual long Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    virtual long Error() = 0;
    virtual bool PutC(unsigned char c) = 0;
    virtual long GetC() = 0;
    virtual char* GetS(char* string, int n) = 0;
    virtual long Scanf(const char* format, void* output) = 0;
};

class CxIOFile : public CxFile {
public:
    // Without a stream: every operation answers its "no stream" result.
    explicit CxIOFile(std::FILE* fp = nullptr);
    ~CxIOFile() override;
    CxIOFile(const CxIOFile&) = delete;
    CxIOFile& operator=(const CxIOFile&) = delete;

    // fopen(name, mode); true when a stream is open afterwards. On failure SystemError() tells
    // the system's reason.
    bool Open(const char* filename, const char* mode);
    std::FILE* GetStream() const { return m_fp; }

    bool Close() override;
    unsigned long Read(void* buffer, unsigned long size, unsigned long count) override;
    unsigned long Write(const void* buffer, unsigned long size, unsigned long count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    long Error() override;
    bool PutC(unsigned char c) override;
    long GetC() override;
    char* GetS(char* string, int n) override;
    long Scanf(const char* format, void* output) override;

    // Flushes, then has the system start writing the bytes so far to the disk without waiting
    // for it: a later sync of the file then waits only for what came after (where the system
    // offers no such request, only the flush).
    void StartWriteback();

    // The errno of the first open, write, flush or close that failed on this file (0 while all
    // succeeded): the stream's error flag alone does not keep the system's reason.
    int SystemError() const { return m_errno; }

private:
    void noteFailure();

    std::FILE* m_fp;
    bool m_bCloseFile;
    int m_errno = 0;
    long m_writebackFrom = 0;  // where StartWriteback's next request begins
};

// A write-only sink that keeps the bytes in memory (for encoding a GIF into a buffer: tests,
// benchmarks, callers that upload or hash the result). Reads and seeks are not supported.

class CxMemFile : public CxFile {
public:
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }
    std::vector<unsigned char>& Bytes() { return m_bytes; }

    bool Close() override { return true; }
    unsigned long Read(void*, unsigned long, unsigned long) override { return 0; }
    unsigned long Write(const void* buffer, unsigned long size, unsigned long count) override;
    bool Seek(long, int) override { return false; }
    long Tell() override { return static_cast<long>(m_bytes.size()); }
    long Size() override { return static_cast<long>(m_bytes.size()); }
    bool Flush() override { return true; }
    bool Eof() override { return true; }
    long Error() override { return 0; }
    bool PutC(unsigned char c) override;
    long GetC() override { return -1; }
    char* GetS(char*, int) override { return nullptr; }
    long Scanf(const char*, void*) override { return -1; }

private:
    std::vector<unsigned char> m_bytes;
};
