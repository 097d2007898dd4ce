// exception-probe.exe: throws through every path on which the launcher's class library
// raises and handles exceptions, in a program built and linked exactly as INSTALL.EXE is
// (the product tree, its compiler, whole-program optimisation and its linker script). The
// linker script drops the unwind tables of the runtime members that no exception passes;
// a script that drops one too many makes a throw below end the process instead of reaching
// its handler, and this program then ends with another exit code than 0. It is linked
// without a C runtime DLL too (its entry is the class library's), and it writes its lines
// with the Win32 functions.
//
//   exception-probe.exe              runs every case; exit code 0 when all held
//   exception-probe.exe --uncaught   throws and catches nothing (the first case starts it)
#include <string.h>
#include <windows.h>

#include <string>

#include "afx/CArchive.h"
#include "afx/CException.h"
#include "afx/CFile.h"
#include "dib/CDib.h"
#include "DibTestSupport.h"
#include "ProbeLines.h"

// A stored object whose loading needs more than the stream holds.
class CProbeRecord : public CObject {
    DECLARE_SERIAL(CProbeRecord)
public:
    ~CProbeRecord() override { ++s_nDestroyed; }
    void Serialize(CArchive& ar) override
    {
        DWORD dw = 7;
        if (ar.IsStoring())
            ar << dw;
        else
            ar >> dw;
    }
    static int s_nDestroyed;
};
IMPLEMENT_SERIAL(CProbeRecord, CObject, 1)
int CProbeRecord::s_nDestroyed = 0;

namespace {

RecordingApp s_app;
// Destructors of the probe's own frames that ran while an exception passed them.
int s_nCleanedUp = 0;



struct CCleanUp {
    ~CCleanUp() { ++s_nCleanedUp; }
};

// Larger than any free block of a 32-bit process; volatile, so the compiler cannot see it.
volatile size_t s_cbHuge = 0xFFFFFF00;
char* volatile s_pBlock;

// Three frames of the probe's own, each with a destructor to run, above the call that
// throws. Not inlined, so that the unwinder walks each frame's own table.
template <class F>
__attribute__((noinline)) void Frame1(F& call) { CCleanUp c; call(); }
template <class F>
__attribute__((noinline)) void Frame2(F& call) { CCleanUp c; Frame1(call); }
template <class F>
__attribute__((noinline)) void Frame3(F& call) { CCleanUp c; Frame2(call); }

// The exception that call raised through three frames, or null; *pnCleanedUp gets how many
// of the three frames' destructors ran.
template <class F>
CException* ThrownThroughThreeFrames(F call, int* pnCleanedUp)
{
    s_nCleanedUp = 0;
    CException* pCaught = nullptr;
    try {
        Frame3(call);
    } catch (CException* e) {
        pCaught = e;
    }
    *pnCleanedUp = s_nCleanedUp;
    return pCaught;
}

void UncaughtThrowEndsTheProcess()
{
    char szPath[MAX_PATH];
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string commandLine = std::string("\"") + szPath + "\" --uncaught";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(szPath, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ProbeCheck(false, "an uncaught throw ends the process (the probe cannot start itself)");
        return;
    }
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD dwExitCode = 0;
    GetExitCodeProcess(pi.hProcess, &dwExitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // abort() ends with 3; a throw that returned would end with 0.
    char szLine[64];
    wsprintfA(szLine, "uncaught throw: exit code %lu", dwExitCode);
    ProbePrint(szLine);
    ProbeCheck(dwExitCode == 3, "an uncaught throw ends the process through abort");
}

void HeapExhaustion()
{
    int nCleanedUp = 0;
    CException* e = ThrownThroughThreeFrames([] { s_pBlock = new char[s_cbHuge]; }, &nCleanedUp);
    ProbeCheck(e != nullptr && e->IsKindOf(RUNTIME_CLASS(CMemoryException)),
          "heap exhaustion raises the memory exception through three frames");
    ProbeCheck(nCleanedUp == 3, "heap exhaustion: the three frames' destructors ran");
    if (e != nullptr)
        e->Delete();
    // The exception is the one static instance; it can be raised again.
    CException* eAgain = ThrownThroughThreeFrames([] { s_pBlock = new char[s_cbHuge]; }, &nCleanedUp);
    ProbeCheck(eAgain != nullptr && eAgain == e, "heap exhaustion raises the same static exception again");
}

void FileError()
{
    char szFolder[MAX_PATH], szPath[MAX_PATH];
    GetTempPathA(MAX_PATH, szFolder);
    if (!GetTempFileNameA(szFolder, "exc", 0, szPath)) {
        ProbeCheck(false, "a file error: no temporary file");
        return;
    }
    int nCleanedUp = 0;
    CException* e = nullptr;
    {
        CFile file;
        if (file.Open(szPath, CFile::modeRead | CFile::shareDenyNone)) {
            // Writing to a file opened for reading fails in WriteFile: CFile raises.
            e = ThrownThroughThreeFrames([&file] { file.Write("x", 1); }, &nCleanedUp);
        }
    }
    DeleteFileA(szPath);
    CFileException* pFileError = e && e->IsKindOf(RUNTIME_CLASS(CFileException)) ? static_cast<CFileException*>(e) : nullptr;
    ProbeCheck(pFileError != nullptr && pFileError->m_cause == CFileException::accessDenied,
          "a failed write raises a file exception (access denied) through three frames");
    ProbeCheck(nCleanedUp == 3, "file error: the three frames' destructors ran");
    if (e != nullptr)
        e->Delete();
}


void ArchiveRethrow()
{
    MemoryFile file;
    {
        CProbeRecord record;
        CArchive ar(&file, CArchive::store);
        ar << &record;
        ar.Close();
    }
    // Without its last value: the record's loading reaches the end of the stream inside
    // CArchive, whose object reading deletes the half-made object and throws again.
    file.m_data.resize(file.m_data.size() - sizeof(DWORD));
    file.SeekToBegin();
    CProbeRecord::s_nDestroyed = 0;
    int nCleanedUp = 0;
    CException* e = ThrownThroughThreeFrames([&file] {
        CArchive ar(&file, CArchive::load);
        CObject* pOb = nullptr;
        ar >> pOb;
        delete pOb;
    }, &nCleanedUp);
    bool bEnd = e && e->IsKindOf(RUNTIME_CLASS(CArchiveException))
             && static_cast<CArchiveException*>(e)->m_cause == CArchiveException::endOfFile;
    ProbeCheck(bEnd, "a short stream raises the archive exception, rethrown by the object reading");
    ProbeCheck(CProbeRecord::s_nDestroyed == 1, "archive rethrow: the half-made object was deleted once");
    ProbeCheck(nCleanedUp == 3, "archive rethrow: the three frames' destructors ran");
    if (e != nullptr)
        e->Delete();
}

// A one-pixel bitmap file, as CDib stores it.
Bytes OnePixelFile()
{
    DibFields fields = {1, 1, 24, 0, 0};
    return MakeBitmapFile(MakePackedDib(fields, 0, 4), 0);
}

void BitmapLoaderCatches()
{
    // The header block's read raises a file exception inside the loader, which handles it.
    MemoryFile file(OnePixelFile());
    file.m_nFailingRead = 2;
    s_app.m_messages.clear();
    CDib dib;
    bool bEscaped = false;
    BOOL bLoaded = TRUE;
    try {
        bLoaded = dib.LoadFromFile(&file);
    } catch (CException* e) {
        bEscaped = true;
        e->Delete();
    }
    ProbeCheck(!bEscaped && !bLoaded && s_app.m_messages.size() == 1,
          "the bitmap loader handles a file exception: FALSE and one message");

    // The same through an archive: the stored bitmap read back as an object.
    MemoryFile stored;
    {
        MemoryFile source(OnePixelFile());
        CDib picture;
        CArchive arStore(&stored, CArchive::store);
        if (picture.LoadFromFile(&source))
            arStore << &picture;
        arStore.Close();
    }
    stored.SeekToBegin();
    stored.m_nFailingRead = 3;  // the archive's buffer, the file header, then the block
    s_app.m_messages.clear();
    bEscaped = false;
    CObject* pOb = nullptr;
    try {
        CArchive arLoad(&stored, CArchive::load);
        arLoad >> pOb;
    } catch (CException* e) {
        bEscaped = true;
        e->Delete();
    }
    ProbeCheck(!bEscaped && pOb != nullptr && s_app.m_messages.size() == 1,
          "the bitmap loader handles a file exception when read through an archive");
    delete pOb;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    if (strcmp(lpCmdLine, "--uncaught") == 0) {
        AfxThrowFileException(CFileException::genericException);
        ProbePrint("the uncaught throw returned");
        return 0;
    }
    UncaughtThrowEndsTheProcess();
    HeapExhaustion();
    FileError();
    ArchiveRethrow();
    BitmapLoaderCatches();
    return ProbeResult();
}
