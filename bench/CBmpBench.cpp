// CDib's file persistence, timed and counted through a CFile that counts its calls.
#include "bench/CBmpBench.h"

#include <string.h>

#include "TCountingFile.h"
#include "afx/CArchive.h"
#include "afx/CFile.h"
#include "afx/CWinApp.h"
#include "bench/BenchClock.h"
#include "dib/CDib.h"

namespace bench {

namespace {

const DWORD kFileHeaderSize = 14;

// A file that counts the calls of Read and Write that reach it.
typedef testkit::TCountingFile<CFile> CCountingFile;

// Takes CDib's message boxes, which would stop an unattended run, and counts them.
class CBenchApp : public CWinApp {
public:
    int DoMessageBox(const char* pszPrompt, UINT, UINT) override
    {
        ++m_nMessages;
        return IDOK;
    }
    int m_nMessages = 0;
};

// Keeps a count that must be the same in every operation: the first one seen, then -1 on
// any other.
void Note(int* pnKept, int n, bool bFirst)
{
    if (bFirst)
        *pnKept = n;
    else if (*pnKept != n)
        *pnKept = -1;
}

// The whole file, to compare with what was meant to be written.
std::string FileBytes(CFile& file)
{
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    UINT nRead = bytes.empty() ? 0 : file.Read(&bytes[0], static_cast<UINT>(bytes.size()));
    bytes.resize(nRead);
    return bytes;
}

bool Fail(std::string* pError, const std::string& text)
{
    *pError = text;
    return false;
}

// The same bytes in three calls on the bare handle: the least that loading the file costs.
// Into blocks of the same sizes, kept until the next load frees them, as CDib keeps its
// picture.
struct CRawBlocks {
    BYTE* pHeader = nullptr;
    BYTE* pBits = nullptr;
    ~CRawBlocks() { Free(); }
    void Free()
    {
        delete[] pHeader;
        delete[] pBits;
        pHeader = pBits = nullptr;
    }
};

double RawLoad(HANDLE hFile, const DWORD (&cbParts)[3], CRawBlocks* pBlocks)
{
    SetFilePointer(hFile, 0, nullptr, FILE_BEGIN);
    double msStart = CounterMs();
    pBlocks->Free();
    BITMAPFILEHEADER bfh;
    DWORD cbRead = 0;
    ReadFile(hFile, &bfh, cbParts[0], &cbRead, nullptr);
    pBlocks->pHeader = new BYTE[cbParts[1]];
    ReadFile(hFile, pBlocks->pHeader, cbParts[1], &cbRead, nullptr);
    pBlocks->pBits = new BYTE[cbParts[2]];
    ReadFile(hFile, pBlocks->pBits, cbParts[2], &cbRead, nullptr);
    return CounterMs() - msStart;
}

double RawStore(HANDLE hFile, const BYTE* pFileHeader, const BYTE* pPacked, const DWORD (&cbParts)[3])
{
    SetFilePointer(hFile, 0, nullptr, FILE_BEGIN);
    double msStart = CounterMs();
    const BYTE* pParts[3] = {pFileHeader, pPacked, pPacked + cbParts[1]};
    for (int i = 0; i < 3; ++i) {
        DWORD cbWritten = 0;
        WriteFile(hFile, pParts[i], cbParts[i], &cbWritten, nullptr);
    }
    return CounterMs() - msStart;
}

}  // namespace

bool RunBmpBench(const CTitlePicture& picture, const std::string& fileName, int nOperations,
                 CBmpResults* pResults, std::string* pError)
{
    CBenchApp app;
    CBmpResults& results = *pResults;
    CCountingFile file;
    if (!file.Open(fileName.c_str(), CFile::modeCreate | CFile::modeReadWrite))
        return Fail(pError, "cannot create " + fileName);

    CDib attached;
    attached.AttachPacked(picture.Packed(), FALSE, nullptr);
    for (int i = 0; i < nOperations; ++i) {
        file.SeekToBegin();
        file.ResetCounts();
        double msStart = CounterMs();
        BOOL bStored = attached.StoreToFile(&file);
        results.store.push_back(CounterMs() - msStart);
        if (!bStored)
            return Fail(pError, "StoreToFile failed");
        Note(&results.nStoreReads, file.m_nReads, i == 0);
        Note(&results.nStoreWrites, file.m_nWrites, i == 0);
    }
    // The file must be the resource behind a bitmap file header, nothing more.
    std::string stored = FileBytes(file);
    if (stored.size() != kFileHeaderSize + picture.PackedSize() || stored.compare(0, 2, "BM") != 0
        || memcmp(stored.data() + kFileHeaderSize, picture.Packed(), picture.PackedSize()) != 0)
        return Fail(pError, "the stored file is not the title picture");

    const BITMAPINFOHEADER& bih = *reinterpret_cast<const BITMAPINFOHEADER*>(picture.Packed());
    DWORD cbHeaderBlock = bih.biSize + 4 * static_cast<DWORD>(attached.m_nColors);
    const DWORD cbParts[3] = {kFileHeaderSize, cbHeaderBlock, attached.m_cbBits};

    // A load's time changes several times over with whether the heap hands out pages that
    // are in use already or fresh ones, which depends on what was allocated and freed around
    // it. So CDib and the plain reads take turns and both keep their blocks until their next
    // load: both see the same heap.
    CDib loaded;
    CRawBlocks rawBlocks;
    for (int i = 0; i < nOperations; ++i) {
        file.SeekToBegin();
        file.ResetCounts();
        double msStart = CounterMs();
        BOOL bLoaded = loaded.LoadFromFile(&file);
        results.load.push_back(CounterMs() - msStart);
        if (!bLoaded || loaded.m_nColors != attached.m_nColors || loaded.m_cbBits != attached.m_cbBits
            || loaded.m_hPal == nullptr || memcmp(loaded.m_pBits, attached.m_pBits, attached.m_cbBits) != 0)
            return Fail(pError, "LoadFromFile did not give the title picture back");
        Note(&results.nLoadReads, file.m_nReads, i == 0);
        Note(&results.nLoadWrites, file.m_nWrites, i == 0);
        results.rawLoad.push_back(RawLoad(file.m_hFile, cbParts, &rawBlocks));
    }

    // Through an archive, as Serialize is used: the picture must still go straight to the
    // file, not through the archive's buffer.
    for (int i = 0; i < nOperations; ++i) {
        file.SeekToBegin();
        file.ResetCounts();
        double msStart = CounterMs();
        {
            CArchive ar(&file, CArchive::store);
            loaded.Serialize(ar);
            ar.Close();
        }
        results.archiveStore.push_back(CounterMs() - msStart);
        Note(&results.nArchiveStoreWrites, file.m_nWrites, i == 0);

        file.SeekToBegin();
        file.ResetCounts();
        msStart = CounterMs();
        {
            CArchive ar(&file, CArchive::load);
            loaded.Serialize(ar);
            ar.Close();
        }
        results.archiveLoad.push_back(CounterMs() - msStart);
        Note(&results.nArchiveLoadReads, file.m_nReads, i == 0);
    }
    if (FileBytes(file) != stored)
        return Fail(pError, "storing the loaded picture again gave other bytes");

    for (int i = 0; i < nOperations; ++i)
        results.rawStore.push_back(RawStore(file.m_hFile, reinterpret_cast<const BYTE*>(stored.data()),
                                            picture.Packed(), cbParts));
    results.nMessages = app.m_nMessages;
    return true;
}

}  // namespace bench
