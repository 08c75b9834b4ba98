/*
 * Presents the office's Writer documents to the add-in through the platform::host object model:
 * application, documents, windows, ranges, languages, command bars and events. HostState is the
 * state every wrapper shares: the tracked documents, a hint for the active one, the add-ins'
 * templates and bars, the event sinks, the status text and the messages shown. Each wrapper holds
 * a shared_ptr to HostState and to one DocumentState, and raises "object deleted" once that state
 * is marked closed. OfficeListener, SelectionListener and CloseListener turn the office's
 * document, selection, close and termination events into tracking changes and sink calls.
 * WriterHost::start registers these listeners, tracks the documents already open, then loads the
 * add-in library and connects it to the application object; stop undoes the connection once.
 */
#include "office/writer_host.h"

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxType.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/task/XStatusIndicator.hpp>
#include <com/sun/star/task/XStatusIndicatorFactory.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <com/sun/star/util/XCloseListener.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "office/addin_loader.h"
#include "office/dialog_toolkit.h"
#include "office/languages.h"
#include "office/writer_text.h"
#include "platform/host/errors.h"
#include "platform/host/event_sinks.h"
#include "platform/host/names.h"
#include "platform/host/template_addins.h"

namespace office {

namespace css = ::com::sun::star;
namespace ph = platform::host;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ph::raise_host_error;
using rtl::OUString;

namespace {

// Converts with an explicit length rather than a terminator, so the result has exactly the
// converted bytes.
std::string utf8(const OUString& s) {
  const rtl::OString o = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
  return std::string(o.getStr(), static_cast<std::size_t>(o.getLength()));
}

// Reinterprets char16_t as sal_Unicode, both 16-bit UTF-16 units, so no conversion happens before
// the UTF-8 step.
std::string utf8(std::u16string_view s) {
  return utf8(OUString(reinterpret_cast<const sal_Unicode*>(s.data()), static_cast<sal_Int32>(s.size())));
}

OUString ou(std::string_view s) {
  return OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8);
}

std::string file_name_of(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

[[noreturn]] void object_deleted() { raise_host_error(ph::kErrObjectDeleted, "Object has been deleted."); }
[[noreturn]] void no_such_member() {
  raise_host_error(ph::kErrNoSuchMember, "The requested member of the collection does not exist.");
}

// Only models offering the TextDocument service are tracked or reacted to; a null model, or one
// without XServiceInfo, counts as not Writer.
bool is_writer(const Reference<css::frame::XModel>& model) {
  Reference<css::lang::XServiceInfo> info(model, UNO_QUERY);
  return info.is() && info->supportsService("com.sun.star.text.TextDocument");
}

}  // namespace

// One per tracked Writer model, shared by every wrapper made for it. closed is set by
// HostState::forget and never cleared. listening records that a selection listener is registered,
// so a second one is never added.
struct DocumentState {
  Reference<css::frame::XModel> model;
  bool closed = false;
  bool listening = false;
};

// Must be owned by a shared_ptr, as WriterHost's constructor does: track and before_close call
// weak_from_this and shared_from_this.
struct HostState : std::enable_shared_from_this<HostState> {
  Reference<css::uno::XComponentContext> context;
  std::vector<std::shared_ptr<DocumentState>> documents;  // newest last
  // Weak, so the hint never keeps a forgotten document's state alive; active() also ignores it
  // once closed.
  std::weak_ptr<DocumentState> active_hint;
  std::shared_ptr<ph::TemplateAddIns> addins = ph::TemplateAddIns::make(nullptr);
  std::shared_ptr<ph::CommandBarsImpl> bars = addins->bars();
  ph::EventSinks sinks;
  // The last text given to SetStatusBar, returned as is even when no indicator could show it.
  std::string status;
  // At most one indicator at a time: SetStatusBar ends the previous one before starting another.
  Reference<css::task::XStatusIndicator> indicator;
  // The locale last reported as kLanguageUnspecified, for its name.
  std::string unspecified_tag;
  // Every message passed to the message service, kept even when no box could be shown.
  std::vector<platform::Message> messages;

  // Linear search by model identity; returns null for a model that was never tracked or has been
  // forgotten.
  std::shared_ptr<DocumentState> find(const Reference<css::uno::XInterface>& model) const {
    for (const auto& d : documents) {
      if (d->model == model) return d;
    }
    return nullptr;
  }

  // Starts following a Writer document: its closing is the host's
  // DocumentBeforeClose, whether the user or a program closes it.
  std::shared_ptr<DocumentState> track(const Reference<css::frame::XModel>& model);

  void before_close(const std::shared_ptr<DocumentState>& doc);

  // Sets closed before erasing, so wrappers still holding this state raise "object deleted"
  // instead of using a closing model. Reached both from a close notification and from OnUnload;
  // erasing a state no longer listed leaves the list unchanged.
  void forget(const std::shared_ptr<DocumentState>& doc) {
    doc->closed = true;
    std::erase(documents, doc);
  }

  // Tries, in order: the hint if still open; the desktop's current component if it is a Writer
  // document (tracking it if new); the newest tracked document; null. An office exception while
  // asking the desktop only moves on to the next step.
  std::shared_ptr<DocumentState> active() {
    if (auto hint = active_hint.lock(); hint && !hint->closed) return hint;
    try {
      Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
      Reference<css::frame::XModel> current(desktop->getCurrentComponent(), UNO_QUERY);
      if (auto d = track(current)) return d;
    } catch (const css::uno::Exception&) {
    }
    return documents.empty() ? nullptr : documents.back();
  }

  // The window that a message box of `doc` belongs to.
  Reference<css::awt::XWindowPeer> window_of(const std::shared_ptr<DocumentState>& doc) const {
    // Null when there is no document, it is closed, it has no controller, or the office throws;
    // the message box is then created with that null parent.
    if (!doc || doc->closed) return nullptr;
    try {
      Reference<css::frame::XController> controller = doc->model->getCurrentController();
      if (!controller.is()) return nullptr;
      return Reference<css::awt::XWindowPeer>(controller->getFrame()->getContainerWindow(), UNO_QUERY);
    } catch (const css::uno::Exception&) {
      return nullptr;
    }
  }
};

namespace {

// ---- Ranges -----------------------------------------------------------


Reference<css::text::XTextViewCursor> view_cursor(const DocumentState& doc) {
  // A null controller also yields a null supplier here, so a document without a view raises the
  // same error.
  Reference<css::frame::XController> controller = doc.model->getCurrentController();
  Reference<css::text::XTextViewCursorSupplier> supplier(controller, UNO_QUERY);
  if (!supplier.is()) raise_host_error(ph::kErrObjectNotSet, "Object variable or With block variable not set");
  return supplier->getViewCursor();
}

// UNO_QUERY_THROW throws if the model is not a text document; callers only pass tracked Writer
// models.
Reference<css::text::XText> body_of(const DocumentState& doc) {
  Reference<css::text::XTextDocument> text_doc(doc.model, UNO_QUERY_THROW);
  return text_doc->getText();
}

// Works in one of two modes. A fixed range keeps text_ and span_ as given. A selection range
// (selection_ true) ignores both and rereads the view cursor's text and position on every call, so
// it follows the user's selection and setting its bounds moves that selection.
class WriterRange : public ph::Range {
 public:
  // A range of `text`, or (`selection`) the document's live selection.
  WriterRange(std::shared_ptr<HostState> host, std::shared_ptr<DocumentState> doc, Reference<css::text::XText> text,
              Span span, bool selection)
      : host_(std::move(host)), doc_(std::move(doc)), text_(std::move(text)), span_(span), selection_(selection) {}

  // Appends '\r' so a span reaching one past the last character, as Content gives, includes the
  // final paragraph mark. For body "ab": all is "ab\r", size 3, span {0,3} gives "ab\r". An empty
  // selection at 1 gives "b" and at 3 gives ""; an empty fixed range always gives "". The end is
  // clamped to size.
  std::string Text() const override {
    const Span s = span();
    const std::u16string all = text().characters() + u'\r';
    const auto size = static_cast<std::int32_t>(all.size());
    if (s.start == s.end) {
      // The selection's text when empty: the one character at the cursor.
      if (!selection_ || s.start >= size) return "";
      return utf8(std::u16string_view(all).substr(static_cast<std::size_t>(s.start), 1));
    }
    const std::int32_t end = std::min(s.end, size);
    if (s.start >= end) return "";
    return utf8(std::u16string_view(all).substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(end - s.start)));
  }
  std::int32_t Start() const override { return span().start; }
  std::int32_t End() const override { return span().end; }
  // Pushes the end forward to keep start <= end: {2,5} with SetStart(7) becomes {7,7}. For a
  // selection range the new span is selected in the document.
  void SetStart(std::int32_t start) override {
    Span s = span();
    s.start = start;
    if (s.end < start) s.end = start;
    set_span(s);
  }
  // Pulls the start back to keep start <= end: {4,6} with SetEnd(2) becomes {2,2}.
  void SetEnd(std::int32_t end) override {
    Span s = span();
    s.end = end;
    if (s.start > end) s.start = end;
    set_span(s);
  }

  // An empty range reads the character after it: {4,4} in 10 characters reads {4,5}. At the end,
  // {10,10} stays empty and the attributes at the insertion point are read. A range with mixed
  // languages, or a CharLocale that is not a Locale, gives kLanguageUndefined.
  std::int32_t LanguageID() const override {
    const Span s = span();
    const WriterText t = text();
    const auto size = static_cast<std::int32_t>(t.characters().size());
    // An empty range: the character at it, or where none follows, what
    // Writer would type there.
    const Span over = s.start == s.end ? Span{s.start, std::min(s.start + 1, size)} : Span{s.start, std::min(s.end, size)};
    Reference<css::text::XTextCursor> c =
        over.start < over.end ? t.cursor_over(over.start, over.end) : t.cursor_at(std::min(over.start, size));
    Reference<css::beans::XPropertyState> state(c, UNO_QUERY_THROW);
    if (state->getPropertyState("CharLocale") == css::beans::PropertyState_AMBIGUOUS_VALUE) {
      return ph::kLanguageUndefined;
    }
    css::lang::Locale locale;
    Reference<css::beans::XPropertySet> props(c, UNO_QUERY_THROW);
    if (!(props->getPropertyValue("CharLocale") >>= locale)) return ph::kLanguageUndefined;
    const std::string language = utf8(locale.Language);
    const std::string country = utf8(locale.Country);
    const std::int32_t id = language_id(language, country);
    // A side effect the Languages collection relies on: the tag of the last locale without an
    // identifier becomes the name that OfficeLanguages::Item gives for kLanguageUnspecified; a
    // later such locale overwrites it.
    if (id == kLanguageUnspecified) host_->unspecified_tag = language + (country.empty() ? "" : "-" + country);
    return id;
  }

  std::unique_ptr<ph::Ranges> Words() const override;
  std::unique_ptr<ph::Ranges> Sentences() const override;
  std::unique_ptr<ph::Ranges> Characters() const override;

  std::unique_ptr<ph::Range> Next(ph::Unit unit, std::int32_t count) const override { return step(unit, count, true); }
  std::unique_ptr<ph::Range> Previous(ph::Unit unit, std::int32_t count) const override {
    return step(unit, count, false);
  }

  void Select() override {
    const Span s = span();
    select(s);
  }

  // Always a fixed range; for a selection range text_of reads the cursor's current text, so the
  // new range keeps that text and the span given here even if the selection moves later.
  std::unique_ptr<ph::Range> make(Span s) const {
    return std::make_unique<WriterRange>(host_, doc_, text_of(), s, false);
  }

 private:
  void check() const {
    if (doc_->closed) object_deleted();
  }

  // In selection mode this is the text the view cursor is in, which can differ from the document
  // body.
  Reference<css::text::XText> text_of() const {
    check();
    if (selection_) return view_cursor(*doc_)->getText();
    return text_;
  }
  WriterText text() const { return WriterText(text_of()); }

  // Normalised so start <= end whichever way the user dragged the selection.
  Span span() const {
    check();
    if (!selection_) return span_;
    Reference<css::text::XTextViewCursor> vc = view_cursor(*doc_);
    const WriterText t(vc->getText());
    const std::int32_t a = t.offset_of(vc->getStart());
    const std::int32_t b = t.offset_of(vc->getEnd());
    return {std::min(a, b), std::max(a, b)};
  }

  // In selection mode span_ stays unused and the document's selection moves instead.
  void set_span(Span s) {
    if (selection_) {
      select(s);
    } else {
      span_ = s;
    }
  }

  // Selects a text cursor over the span through the current controller; throws if the controller
  // cannot select.
  void select(Span s) const {
    const WriterText t = text();
    Reference<css::view::XSelectionSupplier> supplier(doc_->model->getCurrentController(), UNO_QUERY_THROW);
    supplier->select(Any(Reference<css::text::XTextRange>(t.cursor_over(s.start, s.end), UNO_QUERY_THROW)));
  }

  // Words and sentences come from WriterText. Characters get one span per position, up to and
  // including the trailing paragraph mark (size + 1), and an empty span still yields the character
  // at it. With "ab" (size 3): {1,1} gives {1,2}; {3,3} gives nothing.
  std::vector<Span> units(ph::Unit unit, Span s) const {
    const WriterText t = text();
    if (unit == ph::Unit::kWord) return t.words(s);
    if (unit == ph::Unit::kSentence) return t.sentences(s);
    const auto size = static_cast<std::int32_t>(t.characters().size()) + 1;
    std::vector<Span> out;
    for (std::int32_t i = s.start; i < std::max(s.end, s.start + 1) && i < size; ++i) out.push_back({i, i + 1});
    return out;
  }

  // Starts from the last unit of the range going forward or the first going back, then moves count
  // times to the unit touching the next or previous position. Count 0 returns that edge unit. With
  // characters, {2,4} Next(1) gives {4,5} and Previous(1) gives {1,2}; stepping back from offset 0
  // or past the last unit gives null.
  std::unique_ptr<ph::Range> step(ph::Unit unit, std::int32_t count, bool forward) const {
    std::vector<Span> here = units(unit, span());
    if (here.empty()) return nullptr;
    Span at = forward ? here.back() : here.front();
    for (std::int32_t i = 0; i < count; ++i) {
      if (!forward && at.start == 0) return nullptr;
      const std::int32_t pos = forward ? at.end : at.start - 1;
      const std::vector<Span> next = units(unit, {pos, pos});
      if (next.empty()) return nullptr;
      at = next.front();
    }
    return make(at);
  }

  friend class WriterRanges;
  std::shared_ptr<HostState> host_;
  std::shared_ptr<DocumentState> doc_;
  Reference<css::text::XText> text_;
  Span span_;
  bool selection_;
};

// The spans are fixed when the collection is made, and origin_ is a fixed copy over the origin's
// text, so items stay over that text even if a selection origin later moves.
class WriterRanges : public ph::Ranges {
 public:
  WriterRanges(const WriterRange& origin, std::vector<Span> spans)
      : origin_(origin.host_, origin.doc_, origin.text_of(), {}, false), spans_(std::move(spans)) {}
  std::int32_t Count() const override { return static_cast<std::int32_t>(spans_.size()); }
  // Indexes start at 1: Item(1) is spans_[0], and 0 or anything above Count raises "no such
  // member".
  std::unique_ptr<ph::Range> Item(std::int32_t index) const override {
    if (index < 1 || index > Count()) no_such_member();
    return origin_.make(spans_[static_cast<std::size_t>(index - 1)]);
  }

 private:
  WriterRange origin_;
  std::vector<Span> spans_;
};

// Splits the range's span as it is now; the collection does not follow later changes.
std::unique_ptr<ph::Ranges> WriterRange::Words() const {
  return std::make_unique<WriterRanges>(*this, units(ph::Unit::kWord, span()));
}
std::unique_ptr<ph::Ranges> WriterRange::Sentences() const {
  return std::make_unique<WriterRanges>(*this, units(ph::Unit::kSentence, span()));
}
std::unique_ptr<ph::Ranges> WriterRange::Characters() const {
  return std::make_unique<WriterRanges>(*this, units(ph::Unit::kCharacter, span()));
}

// Null instead of an error when there is no document or it is closed; the null text is never read
// in selection mode.
std::unique_ptr<ph::Range> selection_of(const std::shared_ptr<HostState>& host,
                                        const std::shared_ptr<DocumentState>& doc) {
  if (!doc || doc->closed) return nullptr;
  return std::make_unique<WriterRange>(host, doc, nullptr, Span{}, true);
}

// ---- Documents and the application --------------------------------------

class WriterDocument : public ph::Document {
 public:
  WriterDocument(std::shared_ptr<HostState> host, std::shared_ptr<DocumentState> doc)
      : host_(std::move(host)), doc_(std::move(doc)) {}
  // Prefers the office's title; without XTitle it falls back to the file name from the model's
  // URL, which is "" for a document never saved.
  std::string Name() const override {
    check();
    Reference<css::frame::XTitle> title(doc_->model, UNO_QUERY);
    if (title.is()) return utf8(title->getTitle());
    return file_name_of(utf8(doc_->model->getURL()));
  }
  ph::DocumentKind Kind() const override { return ph::DocumentKind::kNotSpecified; }
  std::shared_ptr<ph::CommandBars> CommandBars() override { return host_->bars; }
  std::unique_ptr<ph::Ranges> Sentences() const override { return Content()->Sentences(); }
  // The span ends at size + 1 so that Text includes the paragraph mark that WriterRange::Text
  // appends.
  std::unique_ptr<ph::Range> Content() const override {
    check();
    const WriterText t(body_of(*doc_));
    const auto size = static_cast<std::int32_t>(t.characters().size());
    return std::make_unique<WriterRange>(host_, doc_, t.text(), Span{0, size + 1}, false);
  }
  const std::shared_ptr<DocumentState>& state() const { return doc_; }

 private:
  void check() const {
    if (doc_->closed) object_deleted();
  }
  std::shared_ptr<HostState> host_;
  std::shared_ptr<DocumentState> doc_;
};

// Asked before a document closes (by the user or by a program), told when it
// has.
class CloseListener : public cppu::WeakImplHelper1<css::util::XCloseListener> {
 public:
  // Holds weak pointers, so the office keeping this listener keeps neither the host state nor the
  // document state alive. queryClosing never throws a veto, so the close always proceeds after
  // DocumentBeforeClose; notifyClosing then forgets the document.
  CloseListener(std::weak_ptr<HostState> host, std::weak_ptr<DocumentState> doc)
      : host_(std::move(host)), doc_(std::move(doc)) {}
  void SAL_CALL queryClosing(const css::lang::EventObject&, sal_Bool) override {
    auto host = host_.lock();
    auto doc = doc_.lock();
    if (host && doc && !doc->closed) host->before_close(doc);
  }
  void SAL_CALL notifyClosing(const css::lang::EventObject&) override {
    auto host = host_.lock();
    auto doc = doc_.lock();
    if (host && doc) host->forget(doc);
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

 private:
  std::weak_ptr<HostState> host_;
  std::weak_ptr<DocumentState> doc_;
};

}  // namespace

// Returns the existing state for a model already tracked, so each model has one DocumentState and
// one close listener. Null or non-Writer models give null and are not tracked.
std::shared_ptr<DocumentState> HostState::track(const Reference<css::frame::XModel>& model) {
  if (!model.is() || !is_writer(model)) return nullptr;
  if (auto d = find(model)) return d;
  auto d = std::make_shared<DocumentState>();
  d->model = model;
  documents.push_back(d);
  Reference<css::util::XCloseBroadcaster> closing(model, UNO_QUERY);
  if (closing.is()) closing->addCloseListener(new CloseListener(weak_from_this(), d));
  return d;
}

void HostState::before_close(const std::shared_ptr<DocumentState>& doc) {
  // The add-in never cancels; a failing handler must not keep a document open.
  WriterDocument document(shared_from_this(), doc);
  bool cancel = false;
  sinks.fire([&](ph::ApplicationEvents& sink) {
    try {
      sink.DocumentBeforeClose(document, cancel);
    } catch (...) {
    }
  });
}

namespace {

class WriterWindow : public ph::Window {
 public:
  WriterWindow(std::shared_ptr<HostState> host, std::shared_ptr<DocumentState> doc)
      : host_(std::move(host)), doc_(std::move(doc)) {}
  // Raises "object deleted" itself rather than returning null as selection_of would for a closed
  // document.
  std::unique_ptr<ph::Range> Selection() const override {
    if (doc_->closed) object_deleted();
    return selection_of(host_, doc_);
  }

 private:
  std::shared_ptr<HostState> host_;
  std::shared_ptr<DocumentState> doc_;
};

class OfficeLanguage : public ph::Language {
 public:
  OfficeLanguage(std::int32_t id, std::string name) : id_(id), name_(std::move(name)) {}
  std::int32_t ID() const override { return id_; }
  std::string NameLocal() const override { return name_; }

 private:
  std::int32_t id_;
  std::string name_;
};

class OfficeLanguages : public ph::Languages {
 public:
  explicit OfficeLanguages(std::shared_ptr<HostState> host) : host_(std::move(host)) {}
  // Answers any identifier, known or not; the name comes from language_name, and for
  // kLanguageUnspecified it is the tag recorded by the last LanguageID call that produced it.
  std::shared_ptr<ph::Language> Item(std::int32_t id) const override {
    return std::make_shared<OfficeLanguage>(id, language_name(id, host_->unspecified_tag));
  }

 private:
  std::shared_ptr<HostState> host_;
};

class WriterApplication : public ph::Application {
 public:
  explicit WriterApplication(std::shared_ptr<HostState> host) : host_(std::move(host)) {}

  // Raises kErrNoDocument when active() finds no document, where Selection returns null instead.
  std::shared_ptr<ph::Document> ActiveDocument() const override {
    return std::make_shared<WriterDocument>(host_, active_or_raise());
  }
  std::shared_ptr<ph::Window> ActiveWindow() const override {
    return std::make_shared<WriterWindow>(host_, active_or_raise());
  }
  std::unique_ptr<ph::Range> Selection() const override { return selection_of(host_, host_->active()); }
  std::shared_ptr<ph::CommandBars> CommandBars() override { return host_->bars; }
  void SetCustomizationContext(const std::shared_ptr<ph::Document>& context) override { ph::object(context); }
  std::shared_ptr<ph::Templates> Templates() override { return host_->addins->templates(); }
  std::shared_ptr<ph::AddIns> AddIns() override { return host_->addins->addins(); }
  // A new collection per call, but it reads the host's tag at each Item call, not when made.
  std::shared_ptr<ph::Languages> Languages() override { return std::make_shared<OfficeLanguages>(host_); }
  // Only an e-mail message asks for the version; Writer documents are never
  // one.
  std::string Version() const override { return "7.4"; }
  std::string StatusBar() const override { return host_->status; }
  // Stores the text before touching the office, so StatusBar returns it even when no indicator
  // appears. Empty text only ends the current indicator. The indicator is started with range 0 and
  // only carries the text.
  void SetStatusBar(std::string_view text) override {
    host_->status = std::string(text);
    try {
      if (host_->indicator.is()) {
        host_->indicator->end();
        host_->indicator.clear();
      }
      if (text.empty()) return;
      auto doc = host_->active();
      if (!doc || doc->closed || !doc->model->getCurrentController().is()) return;
      Reference<css::task::XStatusIndicatorFactory> factory(doc->model->getCurrentController()->getFrame(),
                                                            UNO_QUERY);
      if (!factory.is()) return;
      host_->indicator = factory->createStatusIndicator();
      host_->indicator->start(ou(text), 0);
    } catch (const css::uno::Exception&) {
      // The status bar is a courtesy: a frame without one shows nothing.
    }
  }

  ph::EventSubscription Subscribe(ph::ApplicationEvents& sink) override { return host_->sinks.subscribe(sink); }

 private:
  std::shared_ptr<DocumentState> active_or_raise() const {
    auto doc = host_->active();
    if (!doc) raise_host_error(ph::kErrNoDocument, "This command is not available because no document is open.");
    return doc;
  }
  std::shared_ptr<HostState> host_;
};

// ---- The office's events -------------------------------------------------

// Documents opening and closing, the selection moving, the office closing.
class OfficeListener
    : public cppu::WeakImplHelper2<css::document::XDocumentEventListener, css::frame::XTerminateListener> {
 public:
  // on_termination_ is what notifyTermination runs; WriterHost::start passes its stop.
  OfficeListener(std::shared_ptr<HostState> host, std::function<void()> on_termination)
      : host_(std::move(host)), on_termination_(std::move(on_termination)) {}

  // OnNew, OnLoad and OnFocus track the document and make it the active hint; OnViewCreated tracks
  // it and listens to its selection without changing the hint. Events of non-Writer models are
  // ignored.
  void SAL_CALL documentEventOccured(const css::document::DocumentEvent& event) override {
    Reference<css::frame::XModel> model(event.Source, UNO_QUERY);
    if (!model.is() || !is_writer(model)) return;
    const OUString& name = event.EventName;
    try {
      if (name == "OnNew" || name == "OnLoad" || name == "OnViewCreated" || name == "OnFocus") {
        auto doc = host_->track(model);
        if (doc) {
          listen_to_selection(doc);
          if (name != "OnViewCreated") host_->active_hint = doc;
        }
      } else if (name == "OnUnload") {
        // Unloading forgets a tracked document even if no close notification came first.
        if (auto doc = host_->find(model)) host_->forget(doc);
      }
    } catch (...) {
      // An event of the office never fails because of the add-in.
    }
  }

  // Never vetoes: the office may always terminate.
  void SAL_CALL queryTermination(const css::lang::EventObject&) override {}
  void SAL_CALL notifyTermination(const css::lang::EventObject&) override { on_termination_(); }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

  void listen_to_selection(const std::shared_ptr<DocumentState>& doc);

 private:
  std::shared_ptr<HostState> host_;
  std::function<void()> on_termination_;
};

// Holds the host strongly and the document weakly. Each change builds a fresh selection range and
// hands it to every sink; a sink's exception is swallowed inside its call.
class SelectionListener : public cppu::WeakImplHelper1<css::view::XSelectionChangeListener> {
 public:
  SelectionListener(std::shared_ptr<HostState> host, std::weak_ptr<DocumentState> doc)
      : host_(std::move(host)), doc_(std::move(doc)) {}
  void SAL_CALL selectionChanged(const css::lang::EventObject&) override {
    auto doc = doc_.lock();
    if (!doc || doc->closed) return;
    try {
      auto selection = selection_of(host_, doc);
      host_->sinks.fire([&](ph::ApplicationEvents& sink) {
        try {
          sink.WindowSelectionChange(*selection);
        } catch (...) {
        }
      });
    } catch (...) {
    }
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

 private:
  std::shared_ptr<HostState> host_;
  std::weak_ptr<DocumentState> doc_;
};

// Sets listening only after registering, so a document whose controller is not ready yet is
// retried on its next event or activation.
void OfficeListener::listen_to_selection(const std::shared_ptr<DocumentState>& doc) {
  if (doc->listening) return;
  Reference<css::view::XSelectionSupplier> supplier(doc->model->getCurrentController(), UNO_QUERY);
  if (!supplier.is()) return;
  supplier->addSelectionChangeListener(new SelectionListener(host_, doc));
  doc->listening = true;
}

// Message boxes: the office's own, parented to the active document's window.
class OfficeMessages : public platform::MessageBoxService {
 public:
  // Holds HostState by reference, relying on the state living as long as the process. The message
  // is recorded before any office call, so messages() lists it even when no box appears.
  explicit OfficeMessages(HostState& host) : host_(host) {}
  void show(const platform::Message& message) override {
    host_.messages.push_back(message);
    try {
      Reference<css::awt::XMessageBoxFactory> factory(css::awt::Toolkit::create(host_.context), UNO_QUERY_THROW);
      // Critical, exclamation and information icons map to the office's error, warning and info
      // boxes; any other icon gives a plain message box.
      const css::awt::MessageBoxType type = message.icon == platform::MessageIcon::kCritical
                                                ? css::awt::MessageBoxType_ERRORBOX
                                            : message.icon == platform::MessageIcon::kExclamation
                                                ? css::awt::MessageBoxType_WARNINGBOX
                                            : message.icon == platform::MessageIcon::kInformation
                                                ? css::awt::MessageBoxType_INFOBOX
                                                : css::awt::MessageBoxType_MESSAGEBOX;
      Reference<css::awt::XMessageBox> box = factory->createMessageBox(
          host_.window_of(host_.active()), type, css::awt::MessageBoxButtons::BUTTONS_OK, ou(message.title),
          ou(message.text));
      // execute blocks this thread until the user closes the box.
      if (box.is()) box->execute();
    } catch (const css::uno::Exception&) {
    }
  }

 private:
  HostState& host_;
};

// CPU time of the calling thread only, in milliseconds, or 0 when the clock is unavailable: 1 s
// and 500000 ns give 1000.5.
double thread_cpu_milliseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// dladdr on one of this library's own functions gives the path of the shared object that contains
// this code: "/opt/ext/lib.so" gives "/opt/ext". It gives "." when that fails or the path has no
// '/'.
std::string this_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&this_folder), &info) == 0 || info.dli_fname == nullptr) return ".";
  const std::string file = info.dli_fname;
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

// Both live as long as the office's process, like the host itself: nothing of
// the office's API may be released while the process ends.
OfficeMessages* messages_service = nullptr;
OfficeListener* listener = nullptr;

}  // namespace

WriterHost& WriterHost::instance() {
  static WriterHost* host = new WriterHost;  // lives as long as the office
  return *host;
}

// Creates the "Menu Bar" command bar before any add-in is loaded.
WriterHost::WriterHost() : state_(std::make_shared<HostState>()) {
  state_->bars->add_bar("Menu Bar", "");
  application_ = std::make_shared<WriterApplication>(state_);
}

WriterHost::~WriterHost() = default;

std::string WriterHost::extension_folder() const { return this_folder(); }

std::string WriterHost::addin_folder() const { return this_folder() + "/addin"; }

bool WriterHost::started() const { return loader_ != nullptr && loader_->connected(); }

// Does nothing once loaded, after stop, or without a context. The listener is acquired by hand so
// that its reference count never reaches zero when the office releases it. A failure while
// registering listeners or tracking open documents is swallowed, and loading goes on. Wall and
// thread CPU time are measured around connect alone.
void WriterHost::start(const Reference<css::uno::XComponentContext>& context) {
  if (loader_ || stopped_ || !context.is()) return;
  state_->context = context;
  listener = new OfficeListener(state_, [this] { stop(); });
  listener->acquire();
  try {
    Reference<css::document::XDocumentEventBroadcaster> events(
        css::frame::theGlobalEventBroadcaster::get(context), UNO_QUERY_THROW);
    events->addDocumentEventListener(listener);
    css::frame::Desktop::create(context)->addTerminateListener(listener);
    // Documents open before the add-in started.
    Reference<css::container::XEnumeration> all =
        css::frame::Desktop::create(context)->getComponents()->createEnumeration();
    while (all->hasMoreElements()) {
      Reference<css::frame::XModel> model(all->nextElement(), UNO_QUERY);
      if (auto doc = state_->track(model)) listener->listen_to_selection(doc);
    }
  } catch (const css::uno::Exception&) {
  }
  messages_service = new OfficeMessages(*state_);
  loader_ = std::make_unique<AddInLoader>(addin_folder() + "/libquorvane.so", *messages_service);
  dialogs_ = std::make_unique<DialogToolkit>(context, this_folder() + "/images");
  loader_->set_window_toolkit(dialogs_.get());
  const auto begin = std::chrono::steady_clock::now();
  const double cpu_begin = thread_cpu_milliseconds();
  loader_->connect(application_);
  load_milliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  load_cpu_milliseconds_ = thread_cpu_milliseconds() - cpu_begin;
}

// Runs once; a later start then does nothing either. Disconnects the add-in, then closes its
// dialogs, then removes the add-ins' entries.
void WriterHost::stop() {
  if (stopped_) return;
  stopped_ = true;
  if (loader_) loader_->disconnect();
  if (dialogs_) dialogs_->close_all();
  state_->addins->remove_all();
}

// Makes the frame's Writer document the active hint and listens to its selection; a frame without
// a controller, or a non-Writer model, changes nothing.
void WriterHost::activate(const Reference<css::frame::XFrame>& frame) {
  if (!frame.is()) return;
  Reference<css::frame::XController> controller = frame->getController();
  if (!controller.is()) return;
  if (auto doc = state_->track(controller->getModel())) {
    state_->active_hint = doc;
    if (listener != nullptr) listener->listen_to_selection(doc);
  }
}

// Looks the macro up in the add-ins, invokes the definition's object on the add-in's global object
// to get a dispatch, then invokes the member on it; only that last call is timed. Errors come back
// in the outcome, not as exceptions: host errors as "source: description", other std::exceptions
// as their text.
MacroOutcome WriterHost::run_macro(const std::string& name) {
  if (const auto entry = state_->addins->find_macro(name)) {
    try {
      const auto& global = loader_ ? loader_->global() : nullptr;
      if (!global) raise_host_error(429, "ActiveX component can't create object");
      ph::DispatchValue target = global->Invoke(entry->definition.object);
      auto* dispatch = std::get_if<std::shared_ptr<ph::Dispatch>>(&target);
      if (dispatch == nullptr || !*dispatch) {
        raise_host_error(ph::kErrObjectNotSet, "Object variable or With block variable not set");
      }
      const auto begin = std::chrono::steady_clock::now();
      (*dispatch)->Invoke(entry->definition.member);
      macro_milliseconds_ =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      return {};
    } catch (const platform::RuntimeError& e) {
      return {false, e.source() + ": " + e.description()};
    } catch (const std::exception& e) {
      return {false, e.what()};
    }
  }
  return {false, "The macro cannot be found: " + name};
}

namespace {

// Depth-first through controls that have a dropdown, skipping deleted ones; the first whose
// OnAction equals the macro wins, the outer popup before those nested in it.
std::shared_ptr<ph::Control> find_popup(ph::ControlsImpl& controls, const std::string& macro) {
  for (const auto& c : controls.items()) {
    if (c->deleted() || !c->dropdown()) continue;
    if (c->OnAction() == macro) return c;
    if (auto inner = find_popup(*c->dropdown()->controls(), macro)) return inner;
  }
  return nullptr;
}

}  // namespace

// Searches only bars named in the add-ins' definitions, in add-in order, and only those that exist
// in the command bars.
std::shared_ptr<ph::Control> WriterHost::popup_of(const std::string& macro) {
  for (const auto& addin : state_->addins->entries()) {
    for (const ph::BarDefinition& bar_def : addin->definition.bars) {
      if (auto bar = state_->bars->find_bar(bar_def.name)) {
        if (auto c = find_popup(*bar->controls(), macro)) return c;
      }
    }
  }
  return nullptr;
}

const std::vector<platform::Message>& WriterHost::messages() const { return state_->messages; }

// Empty before start has created the loader.
std::vector<std::string> WriterHost::log() const {
  return loader_ ? loader_->log() : std::vector<std::string>{};
}

}  // namespace office
