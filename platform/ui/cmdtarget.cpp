// Message-map lookup and command-update state.
#include "platform/ui/cmdtarget.h"

// Finds the handler of a message or command by walking a class's message map and then those of its
// bases, and works out the state of commands for menus and toolbars. OnCmdMsg packs a command into
// a KMsgCall for DispatchMsgMap. CCmdUI::DoUpdate goes through OnCmdMsg, first for the update
// handler and then, if the enabled state is still open, to ask whether a command handler exists.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
const KMsgMapEntry kNoEntries[] = {{0, 0, 0, 0, nullptr}};
const KMsgMap kRootMap = {nullptr, kNoEntries};
// Passed as OnCmdMsg's extra with CN_COMMAND: asks whether a handler exists without running it.
char gHandlerQuery;
}  // namespace

void* const kCmdHandlerQuery = &gHandlerQuery;

const KMsgMap* CCmdTarget::GetThisMessageMap() { return &kRootMap; }
const KMsgMap* CCmdTarget::GetMessageMap() const { return &kRootMap; }

BOOL CCmdTarget::DispatchMsgMap(KMsgCall& call, int code) {
  for (const KMsgMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    // The derived class is searched first, so its entry hides a base class's entry for the same
    // message, code and id.
    for (const KMsgMapEntry* e = map->entries; e->thunk; ++e) {
      if (e->message != call.message) continue;
      if (call.message == WM_COMMAND && (e->code != code || call.id < e->idFirst || call.id > e->idLast)) continue;
      if (call.cmdUI == nullptr && code == CN_COMMAND && call.lParam == LPARAM(-1)) return TRUE;  // query only
      e->thunk(this, call);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra) {
  KMsgCall call;
  call.message = WM_COMMAND;
  call.id = id;
  call.wParam = MAKEWPARAM(int(id), code);
  if (code == CN_UPDATE_COMMAND_UI) call.cmdUI = static_cast<CCmdUI*>(extra);
  if (code == CN_COMMAND && extra == kCmdHandlerQuery) call.lParam = LPARAM(-1);
  return DispatchMsgMap(call, code);
}

void CCmdUI::Enable(BOOL on) {
  m_enabled = on;
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) { m_check = check; }

void CCmdUI::SetText(const char* text) {
  m_text = text;
  m_textSet = true;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  m_bEnableChanged = FALSE;
  m_enabled = TRUE;
  if (!target) {
    m_enabled = !disableIfNoHandler;
    return FALSE;
  }
  BOOL answered = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
  // An update handler that sets only a check or a text has not decided the enabled state, so the
  // existence of a command handler decides it.
  if (!m_bEnableChanged && disableIfNoHandler) {
    BOOL handled = target->OnCmdMsg(m_nID, CN_COMMAND, kCmdHandlerQuery);
    m_enabled = handled;
    answered = answered || handled;
  }
  return answered;
}
