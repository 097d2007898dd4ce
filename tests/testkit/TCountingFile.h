// A file class that counts the calls of Read and Write that reach it, for checking how often
// a reader or writer goes to the file. A template over the file class (the class library's
// CFile, say), so that this folder depends on no library of the product.
#pragma once

namespace testkit {

// TFile has virtual UINT Read(void*, UINT) and void Write(const void*, UINT).
template <class TFile>
class TCountingFile : public TFile {
public:
    using TFile::TFile;

    unsigned Read(void* lpBuf, unsigned nCount) override
    {
        ++m_nReads;
        return TFile::Read(lpBuf, nCount);
    }
    void Write(const void* lpBuf, unsigned nCount) override
    {
        ++m_nWrites;
        TFile::Write(lpBuf, nCount);
    }
    void ResetCounts() { m_nReads = m_nWrites = 0; }

    int m_nReads = 0;
    int m_nWrites = 0;
};

}  // namespace testkit
