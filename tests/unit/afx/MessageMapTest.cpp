// Message maps: lookup through the chain of base maps, command matching, the default
// handling that a handler can ask for, and routing of commands to the application.
#include "afx/CDialog.h"
#include "afx/CWinApp.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Shared log to which each handler adds its name and a space. Tests clear it before sending
// messages, then compare the whole string, which checks both which handlers ran and in what order.
std::string g_calls;

class CBaseTarget : public CWnd {
public:
    void OnPaint() { g_calls += "base-paint "; }
    void OnBaseCommand() { g_calls += "base-command "; }
    // Only SC_CLOSE asks for the default handling, so one handler can show both outcomes of
    // OnWndMsg.
    void OnSysCommand(UINT nID, LPARAM) { g_calls += "base-sys "; if (nID == SC_CLOSE) Default(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CWnd)
    ON_WM_PAINT()
    ON_COMMAND(200, OnBaseCommand)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    void OnPaint() { g_calls += "derived-paint "; }
    void OnClicked() { g_calls += "clicked "; }
    // The 7 is no real cursor, just a value to recognise when it comes back through lResult.
    HCURSOR OnQueryDragIcon() { g_calls += "drag "; return reinterpret_cast<HCURSOR>(7); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_WM_PAINT()
    ON_BN_CLICKED(100, OnClicked)
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesComeFirstAndBaseEntriesStillAnswer)
{
    CDerivedTarget target;
    LRESULT lResult = 0;
    g_calls.clear();
    // Both maps have a WM_PAINT entry. The search starts at the derived map and stops at the first
    // match, so base-paint stays out of the log.
    EXPECT_TRUE(target.OnWndMsg(WM_PAINT, 0, 0, &lResult));
    // Command 200 is listed only in the base map, so it is found by following the chain.
    EXPECT_TRUE(target.OnWndMsg(WM_COMMAND, MAKEWPARAM(200, 0), 0, &lResult));
    EXPECT_TRUE(target.OnWndMsg(WM_QUERYDRAGICON, 0, 0, &lResult));
    EXPECT_EQ(7, lResult);
    EXPECT_EQ("derived-paint base-command drag ", g_calls);
}

TEST(MessageMap, CommandsMatchNumberAndNotificationCode)
{
    CDerivedTarget target;
    LRESULT lResult = 0;
    g_calls.clear();
    EXPECT_TRUE(target.OnWndMsg(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), 0, &lResult));
    // The number fits but the notification code does not; the next line has the reverse. Neither
    // may run OnClicked, hence the single entry in the log.
    EXPECT_FALSE(target.OnWndMsg(WM_COMMAND, MAKEWPARAM(100, BN_SETFOCUS), 0, &lResult));
    EXPECT_FALSE(target.OnWndMsg(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0, &lResult));
    EXPECT_FALSE(target.OnWndMsg(WM_TIMER, 0, 0, &lResult));
    EXPECT_EQ("clicked ", g_calls);
}

TEST(MessageMap, HandlerCanLeaveTheMessageToTheSystem)
{
    CDerivedTarget target;
    LRESULT lResult = 0;
    g_calls.clear();
    EXPECT_TRUE(target.OnWndMsg(WM_SYSCOMMAND, SC_MOVE, 0, &lResult));
    // The handler does run, as the second of three log entries shows, but its call to Default
    // makes OnWndMsg report the message as unhandled.
    EXPECT_FALSE(target.OnWndMsg(WM_SYSCOMMAND, SC_CLOSE, 0, &lResult));
    // The request for default handling does not stick to the next message.
    EXPECT_TRUE(target.OnWndMsg(WM_SYSCOMMAND, SC_MOVE, 0, &lResult));
    EXPECT_EQ("base-sys base-sys base-sys ", g_calls);
}

class CHelpApp : public CWinApp {
public:
    void OnAppCommand() { g_calls += "app "; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpApp, CWinApp)
    ON_COMMAND(ID_HELP, OnAppCommand)
END_MESSAGE_MAP()

class CRoutingDialog : public CDialog {
public:
    CRoutingDialog() : CDialog(1) {}
    // Passes a command straight to OnCmdMsg with notification code 0, the code ON_COMMAND entries
    // match, so no window has to be created.
    BOOL Route(UINT nID) { return OnCmdMsg(nID, 0); }
};

TEST(MessageMap, OnlyTheMainWindowHandsCommandsOnToTheApplication)
{
    CHelpApp app;
    CRoutingDialog main, other;
    // This assignment is the only difference between the two dialogs. Neither has a map entry for
    // ID_HELP, so the command can be answered only by being passed on to the application.
    app.m_pMainWnd = &main;
    g_calls.clear();
    EXPECT_TRUE(main.Route(ID_HELP));
    EXPECT_FALSE(other.Route(ID_HELP));
    EXPECT_FALSE(main.Route(ID_HELP + 1));
    EXPECT_EQ("app ", g_calls);
}

}  // namespace
