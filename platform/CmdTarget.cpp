/*
 * Finds the handler for a window event or command in a chain of message maps and calls it through
 * the function pointer stored in the matching entry. GetMessageMap is virtual, so each search
 * starts at the map of the object's real class and moves along the base pointers until an entry
 * fits or the chain ends. The Dispatch methods and OnCmdMsg return TRUE once a handler was called,
 * whatever it did.
 */
#include "platform/CmdTarget.h"

const CMsgMapEntry* CMessageMap::FindEvent(MsgKind kind) const
{
    for (const CMessageMap* map = this; map; map = map->base)
        for (const auto& e : map->entries)
            if (e.kind == kind) return &e;
    return nullptr;
}

const CMsgMapEntry* CMessageMap::FindCommand(MsgKind kind, UINT id) const
{
    // Both ends count, so a range of 10 to 12 takes 12; a single command has first equal to last.
    for (const CMessageMap* map = this; map; map = map->base)
        for (const auto& e : map->entries)
            if (e.kind == kind && id >= e.first && id <= e.last) return &e;
    return nullptr;
}

const CMessageMap& CCmdTarget::GetThisMessageMap()
{
    // The null base ends the walk of both Find methods.
    static const CMessageMap map{nullptr, {}};
    return map;
}

const CMessageMap* CCmdTarget::GetMessageMap() const { return &GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, CCmdUI* ui)
{
    const CMessageMap* map = GetMessageMap();
    if (ui) {
        if (const CMsgMapEntry* e = map->FindCommand(MsgKind::UpdateCommand, id)) {
            e->onUpdate(this, ui);
            return TRUE;
        }
        // A command with a handler but no update handler is enabled.
        if (map->FindCommand(MsgKind::Command, id)) {
            ui->Enable(TRUE);
            return TRUE;
        }
        // The update object is left untouched here.
        return FALSE;
    }
    if (const CMsgMapEntry* e = map->FindCommand(MsgKind::Command, id)) {
        e->onCommand(this, id);
        return TRUE;
    }
    return FALSE;
}

// Writes *result only when returning TRUE.
BOOL CCmdTarget::DispatchCreate(int* result)
{
    if (const CMsgMapEntry* e = GetMessageMap()->FindEvent(MsgKind::Create)) {
        *result = e->onCreate(this);
        return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::DispatchSize(UINT type, int cx, int cy)
{
    if (const CMsgMapEntry* e = GetMessageMap()->FindEvent(MsgKind::Size)) {
        e->onSize(this, type, cx, cy);
        return TRUE;
    }
    return FALSE;
}

// The kind must be a mouse one, since entries of other kinds leave onPoint null.
BOOL CCmdTarget::DispatchPoint(MsgKind kind, UINT flags, CPoint point)
{
    if (const CMsgMapEntry* e = GetMessageMap()->FindEvent(kind)) {
        e->onPoint(this, flags, point);
        return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::DispatchTimer(UINT_PTR id)
{
    if (const CMsgMapEntry* e = GetMessageMap()->FindEvent(MsgKind::Timer)) {
        e->onTimer(this, id);
        return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::DispatchKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (const CMsgMapEntry* e = GetMessageMap()->FindEvent(MsgKind::KeyDown)) {
        e->onKey(this, nChar, nRepCnt, nFlags);
        return TRUE;
    }
    return FALSE;
}
