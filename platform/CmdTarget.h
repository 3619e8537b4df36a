#pragma once
// Command targets and message maps. Each class that handles events or commands lists them in one
// table at the top of its source file:
//
//   BEGIN_MESSAGE_MAP(CSolitaire, CCardgame)
//       ON_WM_LBUTTONDOWN()
//       ON_WM_MOUSEMOVE()
//       ON_COMMAND(ID_GAME_NEW, OnNewGame)
//       ON_UPDATE_COMMAND_UI(ID_GAME_UNDO, OnUpdateUndo)
//   END_MESSAGE_MAP()
//
// An event or command goes to the first entry that binds it, looking in the class's own table
// first, then its base class's table. An event that no entry binds does nothing.
#include <vector>

#include "platform/Geometry.h"

class CCmdTarget;

// The update object that an update handler fills in before a menu opens or a command runs.
class CCmdUI {
public:
    UINT m_nID = 0;
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    bool m_bEnableChanged = false;
    bool m_bCheckChanged = false;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE) { m_bEnabled = on; m_bEnableChanged = true; }
    virtual void SetCheck(int check = 1) { m_nCheck = check; m_bCheckChanged = true; }
};

enum class MsgKind {
    Create,         // int OnCreate()                      (window creation; -1 fails it)
    Size,           // void OnSize(UINT type, int cx, int cy)
    LButtonDown,    // void OnLButtonDown(UINT flags, CPoint point)
    LButtonUp,      // void OnLButtonUp(UINT flags, CPoint point)
    LButtonDblClk,  // void OnLButtonDblClk(UINT flags, CPoint point)
    MouseMove,      // void OnMouseMove(UINT flags, CPoint point)
    Timer,          // void OnTimer(UINT_PTR id)
    KeyDown,        // void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    Command,        // void OnX() or, for a range, void OnX(UINT id)
    UpdateCommand,  // void OnUpdateX(CCmdUI* ui)
};

struct CMsgMapEntry {
    MsgKind kind;
    UINT first = 0;  // command id range, inclusive; unused for window events
    UINT last = 0;
    int (*onCreate)(CCmdTarget*) = nullptr;
    void (*onSize)(CCmdTarget*, UINT, int, int) = nullptr;
    void (*onPoint)(CCmdTarget*, UINT, CPoint) = nullptr;
    void (*onTimer)(CCmdTarget*, UINT_PTR) = nullptr;
    void (*onCommand)(CCmdTarget*, UINT) = nullptr;
    void (*onUpdate)(CCmdTarget*, CCmdUI*) = nullptr;
    void (*onKey)(CCmdTarget*, UINT, UINT, UINT) = nullptr;
};

struct CMessageMap {
    const CMessageMap* base;
    std::vector<CMsgMapEntry> entries;

    // The first entry, in this map or a base map, for a window event.
    const CMsgMapEntry* FindEvent(MsgKind kind) const;
    // The first entry for a command id (kind Command or UpdateCommand).
    const CMsgMapEntry* FindCommand(MsgKind kind, UINT id) const;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Routes a command (ui null) or its update (ui given) to this object's handlers.
    // Returns TRUE when a handler took it. Windows, documents and frames extend the route.
    virtual BOOL OnCmdMsg(UINT id, CCmdUI* ui);

    // Window events through the message map; FALSE when no entry binds the event.
    BOOL DispatchCreate(int* result);
    BOOL DispatchSize(UINT type, int cx, int cy);
    BOOL DispatchPoint(MsgKind kind, UINT flags, CPoint point);
    BOOL DispatchTimer(UINT_PTR id);
    BOOL DispatchKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

    static const CMessageMap& GetThisMessageMap();
    virtual const CMessageMap* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                              \
public:                                                    \
    static const CMessageMap& GetThisMessageMap();         \
    const CMessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const CMessageMap* theClass::GetMessageMap() const { return &GetThisMessageMap(); } \
    const CMessageMap& theClass::GetThisMessageMap()                                     \
    {                                                                                    \
        using ThisClass [[maybe_unused]] = theClass;                                                    \
        static const CMessageMap map{&baseClass::GetThisMessageMap(), {

#define END_MESSAGE_MAP() \
        }};               \
        return map;       \
    }

#define BREVANTO_POINT_ENTRY(kindName, fn)                                                         \
    CMsgMapEntry{MsgKind::kindName, 0, 0, nullptr, nullptr,                                       \
                 [](CCmdTarget* t, UINT f, CPoint p) { static_cast<ThisClass*>(t)->fn(f, p); }, \
                 nullptr, nullptr, nullptr},

#define ON_WM_CREATE()                                                                               \
    CMsgMapEntry{MsgKind::Create, 0, 0, [](CCmdTarget* t) { return static_cast<ThisClass*>(t)->OnCreate(); }, \
                 nullptr, nullptr, nullptr, nullptr, nullptr},
#define ON_WM_SIZE()                                                                              \
    CMsgMapEntry{MsgKind::Size, 0, 0, nullptr,                                                   \
                 [](CCmdTarget* t, UINT k, int cx, int cy) { static_cast<ThisClass*>(t)->OnSize(k, cx, cy); }, \
                 nullptr, nullptr, nullptr, nullptr},
#define ON_WM_LBUTTONDOWN() BREVANTO_POINT_ENTRY(LButtonDown, OnLButtonDown)
#define ON_WM_LBUTTONUP() BREVANTO_POINT_ENTRY(LButtonUp, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() BREVANTO_POINT_ENTRY(LButtonDblClk, OnLButtonDblClk)
#define ON_WM_MOUSEMOVE() BREVANTO_POINT_ENTRY(MouseMove, OnMouseMove)
#define ON_WM_TIMER()                                                                              \
    CMsgMapEntry{MsgKind::Timer, 0, 0, nullptr, nullptr, nullptr,                                 \
                 [](CCmdTarget* t, UINT_PTR id) { static_cast<ThisClass*>(t)->OnTimer(id); }, \
                 nullptr, nullptr},
#define ON_WM_KEYDOWN()                                                                            \
    CMsgMapEntry{MsgKind::KeyDown, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,          \
                 [](CCmdTarget* t, UINT c, UINT n, UINT f) { static_cast<ThisClass*>(t)->OnKeyDown(c, n, f); }},
#define ON_COMMAND(id, fn)                                                                \
    CMsgMapEntry{MsgKind::Command, (id), (id), nullptr, nullptr, nullptr, nullptr,         \
                 [](CCmdTarget* t, UINT) { static_cast<ThisClass*>(t)->fn(); }, nullptr},
#define ON_COMMAND_RANGE(idFirst, idLast, fn)                                             \
    CMsgMapEntry{MsgKind::Command, (idFirst), (idLast), nullptr, nullptr, nullptr, nullptr, \
                 [](CCmdTarget* t, UINT id) { static_cast<ThisClass*>(t)->fn(id); }, nullptr},
#define ON_UPDATE_COMMAND_UI(id, fn)                                                      \
    CMsgMapEntry{MsgKind::UpdateCommand, (id), (id), nullptr, nullptr, nullptr, nullptr, nullptr, \
                 [](CCmdTarget* t, CCmdUI* ui) { static_cast<ThisClass*>(t)->fn(ui); }},
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, fn)                                   \
    CMsgMapEntry{MsgKind::UpdateCommand, (idFirst), (idLast), nullptr, nullptr, nullptr, nullptr, nullptr, \
                 [](CCmdTarget* t, CCmdUI* ui) { static_cast<ThisClass*>(t)->fn(ui); }},
