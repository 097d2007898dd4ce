// CCmdTarget: the root of everything that has a message map.
#pragma once
#include "afx/MessageMap.h"

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs the handler of command nID (notification nCode) from this object's map chain;
    // FALSE when the map has none.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode);

    // The entry that handles nMessage (with nCode and nID for WM_COMMAND), or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

    static const AFX_MSGMAP* GetThisMessageMap();

protected:
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
