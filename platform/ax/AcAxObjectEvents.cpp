#include "ax/AcAxObjectEvents.h"

#include <array>
#include <set>
#include <vector>

#include "ax/AcAxObjectLink.h"
#include "db/AcDbHostHooks.h"
#include "db/AcDbObject.h"

// The transient reactor of one source on its object.
class AcAxObjectEventsSource::Reactor final : public AcDbObjectReactor {
 public:
  explicit Reactor(AcAxObjectEventsSource& source) : source_(source) {}
  // The source may be released by a sink while it fires, this reactor with it: nothing follows the call.
  void modified(const AcDbObject*) override { source_.fireModified(); }
  void goodbye(const AcDbObject*) override { source_.heardGoodbye(); }

 private:
  AcAxObjectEventsSource& source_;
};

// Every live source, so that those standing for a going database's ids are found; made with the first
// source, it listens to the database library from then on. Kept to process exit (a wrapper or a drawing may
// go after the statics).
class AcAxObjectEventsSource::Registry {
 public:
  Registry() { acdbAddIdsGoingListener(&AcAxObjectEventsSource::idsGoing); }
  static Registry& instance() {
    static auto* registry = new Registry;  // kept to process exit
    return *registry;
  }
  std::set<AcAxObjectEventsSource*> sources;
};

AcAxObjectEventsSource::AcAxObjectEventsSource()
    : objectEvents_(IID_IAcadObjectEvents, *this, [this] { attachReactor(); }),
      propertyNotify_(IID_IPropertyNotifySink, *this, [this] { attachReactor(); }),
      reactor_(std::make_unique<Reactor>(*this)) {
  Registry::instance().sources.insert(this);
}

AcAxObjectEventsSource::~AcAxObjectEventsSource() {
  disconnectEvents();
  Registry::instance().sources.erase(this);
}

STDMETHODIMP AcAxObjectEventsSource::EnumConnectionPoints(IEnumConnectionPoints** out) {
  const std::array<comstub::ConnectionPoint*, 2> points{&objectEvents_, &propertyNotify_};
  return comstub::enumConnectionPoints(points, out);
}

STDMETHODIMP AcAxObjectEventsSource::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  const std::array<comstub::ConnectionPoint*, 2> points{&objectEvents_, &propertyNotify_};
  return comstub::findConnectionPoint(points, iid, out);
}

void AcAxObjectEventsSource::watchObject(const AcDbObjectId& id) {
  if (id == watched_) return;
  detachReactor();
  watched_ = id;
  attachReactor();
}

void AcAxObjectEventsSource::disconnectEvents() {
  watched_ = AcDbObjectId::kNull;
  detachReactor();
  objectEvents_.disconnectAll();
  propertyNotify_.disconnectAll();
}

// The reactor goes on the object as soon as the source watches it (a sink advised later is heard, and the
// goodbye reaches the wrapper with or without sinks); an advise tries again when the object could not be
// opened before.
void AcAxObjectEventsSource::attachReactor() {
  if (!attached_.isNull() || watched_.isNull()) return;
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, watched_, AcDb::kForNotify, true) != Acad::eOk) return;
  object->addReactor(reactor_.get());
  object->close();
  attached_ = watched_;
}

// The object is leaving memory: it is not opened again (nor is its reactor list touched; the object goes
// with it).
void AcAxObjectEventsSource::heardGoodbye() {
  attached_ = AcDbObjectId::kNull;
  watched_ = AcDbObjectId::kNull;
  objectGone();
}

// The sources are found first: a wrapper told may release others (which then leave the registry).
void AcAxObjectEventsSource::idsGoing(AcDbDatabase* db) {
  const std::set<AcAxObjectEventsSource*>& live = Registry::instance().sources;
  std::vector<AcAxObjectEventsSource*> going;
  for (AcAxObjectEventsSource* source : live)
    if (!source->watched_.isNull() && source->watched_.database() == db) going.push_back(source);
  for (AcAxObjectEventsSource* source : going)
    if (live.contains(source)) source->unwatchGoingObject();
  acaxUnlinkDatabase(db);
}

// The object is still in memory (or never was): the reactor leaves it before the source is told.
void AcAxObjectEventsSource::unwatchGoingObject() {
  detachReactor();
  watched_ = AcDbObjectId::kNull;
  objectGone();
}

void AcAxObjectEventsSource::detachReactor() {
  if (attached_.isNull()) return;
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, attached_, AcDb::kForNotify, true) == Acad::eOk) {
    object->removeReactor(reactor_.get());
    object->close();
  }
  attached_ = AcDbObjectId::kNull;
}

void AcAxObjectEventsSource::fireModified() {
  if (!objectEvents_.hasSinks() && !propertyNotify_.hasSinks()) return;
  IDispatch* self = nullptr;  // also holds the wrapper while its sinks hear the change
  if (FAILED(QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&self))))
    QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&self));
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_DISPATCH;
  argument.pdispVal = self;
  DISPPARAMS params{&argument, nullptr, 1, 0};
  objectEvents_.forEachSink([&](IUnknown* sink) {
    static_cast<IAcadObjectEvents*>(sink)->Invoke(kDispObjectEventsModified, IID_NULL, LOCALE_USER_DEFAULT,
                                                  DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  });
  propertyNotify_.forEachSink(
      [](IUnknown* sink) { static_cast<IPropertyNotifySink*>(sink)->OnChanged(DISPID_UNKNOWN); });
  if (self) self->Release();
}
