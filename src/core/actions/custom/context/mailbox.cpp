/*
 * Carries mail and messages from custom code to the action that opened the mailbox. Open records
 * the receiver, PostMail and Send look it up and call it, and Close forgets it. With no receiver,
 * PostMail returns false while Send does nothing. Scripts can reach PostMail alone; the other
 * operations are for native code.
 */
#include "core/actions/custom/context/mailbox.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

namespace {

constexpr DISPID kPostMail = 1;
constexpr const char* kNoOthers = "An action's mailbox holds no other mailboxes";

// Custom code may post from threads of its own.
class TCustomActionMailbox final : public ICustomActionMailbox, public TDispatchObject {
 public:
  void Open(const std::shared_ptr<IActionMailboxPrivate>& opener) override {
    std::lock_guard guard(lock_);
    opener_ = opener;
  }
  void Close() override {
    std::lock_guard guard(lock_);
    opener_.reset();
  }
  bool PostMail(const std::string& message) override {
    std::shared_ptr<IActionMailboxPrivate> opener;
    {
      std::lock_guard guard(lock_);
      // The strong reference keeps the receiver alive during the call, and the lock is released
      // first, so a receiver may post or close from within ReceiveMail without deadlock. A post
      // already past this point can still arrive after Close.
      opener = opener_.lock();
    }
    if (!opener) return false;
    opener->ReceiveMail(message);
    return true;
  }
  void Attach(const std::shared_ptr<ICustomActionMailbox>&) override { throw Exception(kNoOthers); }
  void Detach(const std::shared_ptr<ICustomActionMailbox>&) override { throw Exception(kNoOthers); }
  void Send(const std::shared_ptr<ICustomActionMessage>& message,
            const std::shared_ptr<ICustomActionMailboxContext>&) override {
    std::shared_ptr<IActionMailboxPrivate> opener;
    {
      std::lock_guard guard(lock_);
      opener = opener_.lock();
    }
    if (opener && message) opener->ReceiveMessage(message);
  }

 protected:
  DISPID GetIDOfName(std::string_view name) override { return SameText(name, "PostMail") ? kPostMail : DISPID_UNKNOWN; }
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    if (id != kPostMail) return false;
    result = TVariant(PostMail(args.empty() ? std::string() : args.front().ToString()));
    return true;
  }

 private:
  std::mutex lock_;
  // Weak, so an open mailbox does not keep its action alive.
  std::weak_ptr<IActionMailboxPrivate> opener_;
};

}  // namespace

std::shared_ptr<ICustomActionMailbox> NewCustomActionMailbox() { return std::make_shared<TCustomActionMailbox>(); }

}  // namespace quillon
