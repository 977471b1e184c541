// Messages to window handles: posted from any thread into one queue, sent directly on the owner's thread.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_USER = 0x0400;

// A target of messages. The window layer makes one per window; tests make their own.
struct KMessageTarget;
using HWND = KMessageTarget*;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using MessageHandler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

// Makes a target whose handler runs on the calling thread (its owner, the user-interface
// thread) whenever one of its messages is dispatched or sent.
HWND CreateMessageTarget(MessageHandler handler);
// Forgets the target: messages still queued for it are dropped by the pump, later posts fail.
void DestroyMessageTarget(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Queues the message behind every message posted before it, from any thread; FALSE when the
// target does not exist. The handler runs later, on the target's thread, in posting order.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// On the target's thread the handler runs at once and its result is returned. From another
// thread the message is queued and the caller waits until the owner's pump has run it.
// 0 when the target does not exist.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Takes the oldest queued message (for any target when hwnd is null) without running it;
// FALSE when there is none. With remove FALSE the message stays queued.
BOOL PeekMessage(MSG* msg, HWND hwnd = nullptr, BOOL remove = TRUE);
// Runs the message's handler on the calling thread; the handler's result, or 0.
LRESULT DispatchMessage(const MSG& msg);
// Waits until a message is queued or the time (milliseconds) runs out; TRUE when one is.
BOOL WaitMessage(DWORD milliseconds);
// Runs every message queued now, in order, and those the handlers post meanwhile; returns
// how many ran.
int PumpMessages();
// Pumps until the condition holds or the time (milliseconds) runs out; TRUE when it held.
BOOL PumpMessagesUntil(const std::function<bool()>& condition, DWORD milliseconds);

// A message that carries something its receiver frees (a copied string, a record) names how
// to free it; a posted message of that kind dropped with its destroyed target is freed so.
using PostedPayloadDeleter = void (*)(WPARAM wParam, LPARAM lParam);
void SetPostedPayloadDeleter(UINT message, PostedPayloadDeleter deleter);

// Called (on the posting thread) after each message is queued; the window layer sets it to
// wake the user-interface event loop, which then pumps. Returns the notifier it replaces.
std::function<void()> SetPostedMessageNotifier(std::function<void()> notifier);
