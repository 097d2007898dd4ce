// The dialog template layout: header, menu, class, caption, font, then DWORD-aligned items.
#include "DialogTemplateReader.h"
#include <stdio.h>

namespace {

// Walks a dialog template front to back through a bounds-checked cursor and copies its fields out.
// ReadDialogTemplate tells the two layouts apart by their first bytes, then pulls values from
// Reader in exactly the order they are stored, since each read moves the shared position. A read
// past the end yields zero and clears a flag that is not set again, so the result need only be
// checked at loop ends and on return.
class Reader {
public:
    Reader(const BYTE* p, size_t cb) : m_p(p), m_cb(cb) {}
    bool Ok() const { return m_ok; }
    size_t Pos() const { return m_pos; }

    template <class T> T Get()
    {
        T value{};
        if (m_pos + sizeof(T) > m_cb) {
            m_ok = false;
            return value;
        }
        memcpy(&value, m_p + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }
    // Rounds up relative to the start of the template, not to a memory address: 18 becomes 20, and
    // 20 stays.
    void AlignDword() { m_pos = (m_pos + 3) & ~size_t(3); }

    // A zero-terminated UTF-16 string, or 0xFFFF and an ordinal (written "#n").
    std::string SzOrOrd()
    {
        WORD w = Get<WORD>();
        if (w == 0xFFFF) {
            char sz[16];
            snprintf(sz, sizeof sz, "#%u", Get<WORD>());
            return sz;
        }
        std::wstring text;
        // A failed Get also returns 0, so text that is cut off ends here too.
        while (m_ok && w != 0) {
            text += static_cast<wchar_t>(w);
            w = Get<WORD>();
        }
        return Narrow(text);
    }
    std::string Sz()
    {
        std::wstring text;
        for (WORD w = Get<WORD>(); m_ok && w != 0; w = Get<WORD>())
            text += static_cast<wchar_t>(w);
        return Narrow(text);
    }

private:
    static std::string Narrow(const std::wstring& text)
    {
        std::string out(text.size() * 2 + 1, '\0');
        // Code page 1252 is fixed so results do not vary with the machine. Empty text makes the
        // call return 0 and gives an empty string.
        int n = WideCharToMultiByte(1252, 0, text.c_str(), static_cast<int>(text.size()), &out[0],
                                    static_cast<int>(out.size()), nullptr, nullptr);
        out.resize(n > 0 ? n : 0);
        return out;
    }

    const BYTE* m_p;
    size_t m_cb;
    size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace

// Expects a freshly made dlg: fields the template lacks keep their old values, and items are
// appended.
bool ReadDialogTemplate(const BYTE* p, size_t cb, DialogTemplate& dlg)
{
    Reader r(p, cb);
    // An extended template has 0xFFFF as its second word; in a classic one these bytes are the
    // high half of the style.
    dlg.bExtended = cb >= 4 && p[2] == 0xFF && p[3] == 0xFF;
    WORD cItems;
    if (dlg.bExtended) {
        dlg.wVersion = r.Get<WORD>();
        dlg.wSignature = r.Get<WORD>();
        dlg.dwHelpId = r.Get<DWORD>();
        dlg.dwExStyle = r.Get<DWORD>();
        dlg.dwStyle = r.Get<DWORD>();
    } else {
        dlg.dwStyle = r.Get<DWORD>();
        dlg.dwExStyle = r.Get<DWORD>();
    }
    cItems = r.Get<WORD>();
    dlg.x = r.Get<short>();
    dlg.y = r.Get<short>();
    dlg.cx = r.Get<short>();
    dlg.cy = r.Get<short>();
    dlg.menu = r.SzOrOrd();
    dlg.windowClass = r.SzOrOrd();
    dlg.caption = r.Sz();
    if (dlg.dwStyle & DS_SETFONT) {
        dlg.wPointSize = r.Get<WORD>();
        if (dlg.bExtended) {
            dlg.wWeight = r.Get<WORD>();
            dlg.bItalic = r.Get<BYTE>();
            dlg.bCharSet = r.Get<BYTE>();
        }
        dlg.typeface = r.Sz();
    }
    for (WORD i = 0; i < cItems && r.Ok(); ++i) {
        r.AlignDword();
        DialogItem item;
        if (dlg.bExtended) {
            item.dwHelpId = r.Get<DWORD>();
            item.dwExStyle = r.Get<DWORD>();
            item.dwStyle = r.Get<DWORD>();
        } else {
            item.dwStyle = r.Get<DWORD>();
            item.dwExStyle = r.Get<DWORD>();
        }
        item.x = r.Get<short>();
        item.y = r.Get<short>();
        item.cx = r.Get<short>();
        item.cy = r.Get<short>();
        // A classic id has 16 bits and is zero-extended, so 0xFFFF stays 0x0000FFFF.
        item.dwId = dlg.bExtended ? r.Get<DWORD>() : r.Get<WORD>();
        item.windowClass = r.SzOrOrd();
        item.text = r.SzOrOrd();
        item.cbCreationData = r.Get<WORD>();
        for (WORD b = 0; b < item.cbCreationData; ++b)
            r.Get<BYTE>();
        dlg.items.push_back(item);
    }
    dlg.cbParsed = r.Pos();
    return r.Ok();
}
