// Context menus built from menu resources.
#include "platform/ui/popup_menu.h"

#include <QCursor>
#include <QMenu>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource.h"

namespace {

// The rows of the resource's first pop-up, without its own Popup and End rows.
std::span<const KMenuItem> FirstPopup(const KMenuResource& menu, const char** title) {
  const auto& items = menu.items;
  std::size_t begin = 0;
  while (begin < items.size() && items[begin].kind != KMenuKind::Popup) ++begin;
  if (begin == items.size()) return {};
  *title = items[begin].label;
  // Counts pop-ups opened inside the first one. For the rows Popup, Item, Popup, Item, End, End it
  // rises to 1 at the inner Popup; the first End lowers it to 0, the second finds 0 and closes the
  // span, which holds the four rows between.
  int depth = 0;
  for (std::size_t i = begin + 1; i < items.size(); ++i) {
    if (items[i].kind == KMenuKind::Popup) ++depth;
    if (items[i].kind == KMenuKind::End && depth-- == 0) return items.subspan(begin + 1, i - begin - 1);
  }
  return items.subspan(begin + 1);
}

CString ItemText(const KMenuItem& item) {
  CString text = item.label;
  if (item.keyText && *item.keyText) text += CString("\t") + item.keyText;
  return text;
}

class KPopupRun : public KModalRun {
 public:
  KPopupRun(UINT id, const char* title, std::span<const KMenuItem> rows) : m_id(id), m_title(title), m_rows(rows) {}
  Kind GetKind() const override { return kPopupMenu; }
  UINT GetTemplateId() const override { return m_id; }
  CString GetCaption() const override { return m_title; }
  std::vector<CString> GetItemStrings(UINT id) const override {
    std::vector<CString> out;
    if (id != 0) return out;
    for (const KMenuItem& item : m_rows)
      if (item.kind == KMenuKind::Item) out.push_back(ItemText(item));
    return out;
  }
  // Id 0 is refused even if a row carries it, since 0 stands for no choice.
  BOOL HasCommand(UINT id) const {
    for (const KMenuItem& item : m_rows)
      if (item.kind == KMenuKind::Item && item.id == id && id != 0) return TRUE;
    return FALSE;
  }

 private:
  UINT m_id;
  CString m_title;
  std::span<const KMenuItem> m_rows;
};

}  // namespace

UINT TrackPopupMenu(UINT menuId, UINT, int screenX, int screenY, CFrameWnd* owner) {
  const KMenuResource* menu = GetResources().FindMenu(menuId);
  if (!menu) return 0;
  const char* title = "";
  const std::span<const KMenuItem> rows = FirstPopup(*menu, &title);
  KPopupRun run(menuId, title, rows);
  const int answer = RunModal(run, [&]() -> int {
    QMenu top;
    // The innermost open pop-up is at the back and receives the next rows. The top menu stays at
    // the bottom, so a surplus End cannot empty the stack.
    std::vector<QMenu*> stack{&top};
    for (const KMenuItem& item : rows) {
      QMenu* m = stack.back();
      switch (item.kind) {
        case KMenuKind::Popup: stack.push_back(m->addMenu(ToQString(item.label))); break;
        case KMenuKind::End:
          if (stack.size() > 1) stack.pop_back();
          break;
        case KMenuKind::Separator: m->addSeparator(); break;
        case KMenuKind::Item: {
          QAction* a = m->addAction(ToQString(ItemText(item)));
          a->setData(item.id);
          // Asked once while the menu is built. Without a created owner the items stay enabled.
          if (owner && owner->IsCreated()) a->setEnabled(owner->IsCommandEnabled(item.id) != FALSE);
          break;
        }
        default: break;
      }
    }
    QAction* chosen = top.exec(QPoint(screenX, screenY));
    return chosen ? int(chosen->data().toUInt()) : 0;
  });
  const UINT id = UINT(answer);
  // Filters hook answers and screen choices alike: a hook that answers IDCANCEL chooses nothing
  // unless a command of the menu has that id.
  if (!run.HasCommand(id)) return 0;
  if (owner && owner->IsCreated()) owner->ExecuteCommand(id);
  // The id tells what was chosen, not whether it ran: the result of ExecuteCommand is not looked
  // at.
  return id;
}
