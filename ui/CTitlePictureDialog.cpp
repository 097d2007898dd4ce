// The title-picture frame: initialisation and painting.
#include "ui/CTitlePictureDialog.h"
#include "afx/AfxResource.h"
#include "afx/CDC.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "dib/DibLayout.h"
#include "res/resource.h"
#include "ui/CAboutDlg.h"
#include "ui/LauncherColours.h"

namespace {
// The title picture's bitmaps, smallest first: 1x, 1.5x and 2x. A disc with a title picture
// of its own has only the first, which is then stretched.
const UINT kTitleBitmaps[] = { IDB_TITLE, IDB_TITLE_150, IDB_TITLE_200 };
}

BEGIN_MESSAGE_MAP(CTitlePictureDialog, CDialog)
    ON_WM_DPICHANGED()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CTitlePictureDialog::CTitlePictureDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_hIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)))
{
}

BOOL CTitlePictureDialog::OnInitDialog()
{
    CDialog::OnInitDialog();

    CMenu menuSystem = GetSystemMenu(FALSE);
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    if (!strAboutMenu.IsEmpty()) {
        menuSystem.AppendMenu(MF_SEPARATOR);
        menuSystem.AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }

    // The system scales the 32x32 image for the small icon.
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // Bitmap 135 gives the picture's size; then the bitmap for the dialog's is picked.
    AttachTitlePicture(0);
    m_sizeTitle = m_dib.GetPixelSize();
    m_sizePicture = TitlePictureSize();
    AttachTitlePicture(m_sizePicture.cx);
    return TRUE;
}

void CTitlePictureDialog::AttachTitlePicture(int cxWanted)
{
    // The picture is drawn straight from the loaded resource, which stays mapped with the
    // program image for the whole run and is never freed. Should it be missing, the dialog
    // shows without it.
    UINT nID = 0;
    void* pPacked = nullptr;
    for (UINT nCandidate : kTitleBitmaps) {
        void* p = AfxLockResource(nullptr, MAKEINTRESOURCEA(nCandidate), RT_BITMAP);
        if (p == nullptr)
            continue;
        nID = nCandidate;
        pPacked = p;
        if (static_cast<BITMAPINFOHEADER*>(p)->biWidth >= cxWanted)
            break;
    }
    if (pPacked != nullptr && nID != m_nIDTitle) {
        m_dib.AttachPacked(pPacked, FALSE, nullptr);
        m_nIDTitle = nID;
    }
}

SIZE CTitlePictureDialog::TitlePictureSize() const
{
    HWND hTitle = ::GetDlgItem(m_hWnd, IDC_TITLE);
    RECT rcBox;
    if (hTitle == nullptr || !::GetWindowRect(hTitle, &rcBox))
        return m_sizeTitle;
    return DibFitInto(m_sizeTitle, SIZE{ rcBox.right - rcBox.left, rcBox.bottom - rcBox.top });
}

void CTitlePictureDialog::OnDpiChanged()
{
    Default();
    // The next paint measures the moved title control again and picks the bitmap for it.
    m_sizePicture = SIZE{ 0, 0 };
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CTitlePictureDialog::OnSysColorChange()
{
    SetLauncherColours();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CTitlePictureDialog::OnPaint()
{
    CPaintDC dc(this);
    if (IsIconic())
        PaintMinimised(dc);
    else
        PaintTitlePicture(dc);
}

void CTitlePictureDialog::PaintMinimised(CPaintDC& dc)
{
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cxIcon = ::GetSystemMetrics(SM_CXICON);
    int cyIcon = ::GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    int x = (rect.right - rect.left - cxIcon + 1) / 2;
    int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

void CTitlePictureDialog::PaintTitlePicture(CPaintDC& dc)
{
    // In 0.01 mm units, one picture pixel per screen pixel where the two agree; the
    // negative height runs the picture down from the top edge.
    dc.SetMapMode(MM_HIMETRIC);
    if (m_sizePicture.cx == 0) {
        m_sizePicture = TitlePictureSize();
        AttachTitlePicture(m_sizePicture.cx);
    }
    SIZE size = m_sizePicture;
    // The picture's palette goes out of the paint DC again when the drawing ends, so that it
    // is never left selected there when the dialog deletes it.
    CPaletteSelection paletteSelection(dc);
    m_dib.ApplyPalette(&dc, FALSE);
    HDC hDC = dc.GetSafeHdc();
    SIZE sizeBitmap = m_dib.GetPixelSize();
    if (size.cx != sizeBitmap.cx || size.cy != sizeBitmap.cy) {
        // Scaled, with averaging where the system has it (the NT family); 95 to ME, which
        // have not, drop whole rows and columns rather than mix their colours.
        if (!::SetStretchBltMode(hDC, HALFTONE))
            ::SetStretchBltMode(hDC, COLORONCOLOR);
        ::SetBrushOrgEx(hDC, 0, 0, nullptr);
    }
    RECT rect;
    GetClientRect(&rect);
    int x = size.cx < rect.right ? (rect.right - size.cx) / 2 : 0;

    int cyHimetric = PixelsToHimetricY(hDC, size.cy);
    int cxHimetric = PixelsToHimetricX(hDC, size.cx);
    cyHimetric = -cyHimetric;
    int xHimetric = PixelsToHimetricX(hDC, x);
    m_dib.StretchDraw(&dc, POINT{ xHimetric, 0 }, SIZE{ cxHimetric, cyHimetric });
}

void CTitlePictureDialog::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The system keeps the low four bits of a command for itself.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CTitlePictureDialog::RefuseAction(const char* pszText, const char* pszCaption, int nIDButton)
{
    MessageBox(pszText, pszCaption, MB_OK | MB_ICONWARNING);
    // Disabling the window that has the focus leaves the focus on no window at all, and the
    // dialog then takes no keys (not even Escape): hand it on to the next control first.
    CWnd button = GetDlgItem(nIDButton);
    if (::GetFocus() == button.GetSafeHwnd())
        SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    button.EnableWindow(FALSE);
}

HCURSOR CTitlePictureDialog::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hIcon);
}
