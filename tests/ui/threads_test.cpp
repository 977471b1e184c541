// Messages and message boxes from worker threads reach the user-interface thread through the Qt loop.
#include <QThread>
#include <atomic>
#include <thread>

#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/ui/dialog.h"
#include "tests/ui/ui_fixture.h"

namespace {
class CReceiver : public CWnd {
  DECLARE_MESSAGE_MAP()
 public:
  std::vector<WPARAM> m_received;
  std::vector<bool> m_onUiThread;

 protected:
  LRESULT OnPing(WPARAM w, LPARAM) {
    m_received.push_back(w);
    m_onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    return LRESULT(w * 10);
  }
};
constexpr UINT WM_PING = WM_USER + 9;
BEGIN_MESSAGE_MAP(CReceiver, CWnd)
  ON_MESSAGE(WM_PING, OnPing)
END_MESSAGE_MAP()
}  // namespace

using ThreadsTest = UiTest;

TEST_F(ThreadsTest, PostedMessagesArriveInOrderThroughTheQtLoop) {
  CReceiver receiver;
  ASSERT_TRUE(receiver.Create(m_main, RECT{0, 0, 10, 10}, 5));
  std::thread worker([hwnd = receiver.m_hWnd] {
    for (WPARAM i = 1; i <= 5; ++i) PostMessage(hwnd, WM_PING, i, 0);
  });
  worker.join();
  // Only the Qt loop runs here: nobody calls PumpMessages directly.
  ASSERT_TRUE(PumpUntil([&] { return receiver.m_received.size() == 5; }));
  EXPECT_EQ(receiver.m_received, (std::vector<WPARAM>{1, 2, 3, 4, 5}));
  EXPECT_EQ(receiver.m_onUiThread, std::vector<bool>(5, true));
}

TEST_F(ThreadsTest, MessageSentByAWorkerRunsOnTheUserInterfaceThreadAndAnswers) {
  CReceiver receiver;
  ASSERT_TRUE(receiver.Create(m_main, RECT{0, 0, 10, 10}, 5));
  std::atomic<LRESULT> result{0};
  std::thread worker([&, hwnd = receiver.m_hWnd] { result = SendMessage(hwnd, WM_PING, 4, 0); });
  ASSERT_TRUE(PumpUntil([&] { return result.load() != 0; }));
  worker.join();
  EXPECT_EQ(result.load(), 40);
  EXPECT_EQ(receiver.m_onUiThread, std::vector<bool>{true});
}

TEST_F(ThreadsTest, MessageBoxOfAWorkerIsShownByTheUserInterfaceThread) {
  // The layer's own handler is installed (no answerer replaces it); the modal hook stands for
  // the user and records where the box was shown.
  ScopedModalAnswerer answers;
  CString text;
  CString caption;
  UINT kind = 0;
  bool onUiThread = false;
  answers.Then([&](KModalRun& run) {
    kind = run.GetKind();
    text = run.GetItemText(0xFFFF);
    caption = run.GetCaption();
    onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    return int(IDNO);
  });
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = AfxMessageBox("Render the copy?", MB_YESNO | MB_ICONQUESTION); });
  // The user-interface thread goes on pumping while the worker waits for its answer.
  ASSERT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
  worker.join();
  EXPECT_EQ(answer.load(), IDNO);
  EXPECT_EQ(kind, UINT(KModalRun::kMessageBox));
  EXPECT_EQ(text, CString("Render the copy?"));
  EXPECT_EQ(caption, CString("Kestrane"));
  EXPECT_TRUE(onUiThread);
}

TEST_F(ThreadsTest, MessageBoxOnTheUserInterfaceThreadAnswersAtOnce) {
  ScopedModalAnswerer answers;
  answers.ThenButton(IDRETRY);
  EXPECT_EQ(AfxMessageBox("Disk full.", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(answers.Runs(), 1);
}

TEST_F(ThreadsTest, AHandlerThatMakesAModelessDialogRunsBeforeTheMessagesPostedBehindIt) {
  // The dialog waits for its activation in the Qt loop; the posted messages behind the one
  // being handled must not run in that wait, or they would be handled before it (a render's
  // done message before its start message had registered the job).
  std::vector<std::string> order;
  std::unique_ptr<CDialog> dialog;
  HWND target = nullptr;
  target = CreateMessageTarget([&](UINT message, WPARAM, LPARAM) -> LRESULT {
    order.push_back("begin " + std::to_string(message - WM_USER));
    if (message == WM_USER + 1 && !dialog) {
      // As a worker would post while the handler runs.
      PostMessage(target, WM_USER + 2, 0, 0);
      dialog = std::make_unique<CDialog>(kDialogBarTemplate, m_main);
      dialog->Create(kDialogBarTemplate, m_main);
    }
    order.push_back("end " + std::to_string(message - WM_USER));
    return 0;
  });
  const int rounds = 5;
  for (int round = 0; round < rounds; ++round) {
    order.clear();
    dialog.reset();
    PostMessage(target, WM_USER + 1, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2"})) << "round " << round;
  }
  dialog.reset();
  DestroyMessageTarget(target);
}
