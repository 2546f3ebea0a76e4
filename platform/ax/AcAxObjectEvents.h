#pragma once
// The events an automation wrapper sends about its database object: its connection points for
// IAcadObjectEvents and IPropertyNotifySink, and the notification of a change.
//
// A wrapper derives from AcAxObjectEventsSource (through its frame), lists IConnectionPointContainer in its
// COM map and tells the source which object it stands for. While the wrapper stands for an object, a transient
// reactor on that object hears each close after a change (made through the wrapper or by anyone else): then
// each IAcadObjectEvents sink advised at that moment hears Modified once with the wrapper as its IAcadObject,
// and each IPropertyNotifySink hears OnChanged(DISPID_UNKNOWN). The reactor stays on the object until the
// wrapper is bound to another object or released, or the object says goodbye (it leaves memory, as when its
// drawing is deleted): then the source stands for no object and calls objectGone(), where the wrapper unbinds
// itself, so nothing it does later reaches the object or its drawing. The same happens to every source
// standing for an id of a database whose ids are about to go (it is destroyed, or cleared for a read), first
// and whether or not the object could be opened (a handle with no object gets no reactor): the reactor
// leaves the object, objectGone() is called, and the database's links are removed. At the wrapper's release
// every sink is released.
#include <memory>

#include "ax/AcadObject.h"
#include "com/ConnectionPoint.h"
#include "db/AcDbObjectId.h"

class ZQ_EXPORT AcAxObjectEventsSource : public IConnectionPointContainer {
 public:
  AcAxObjectEventsSource();
  AcAxObjectEventsSource(const AcAxObjectEventsSource&) = delete;
  AcAxObjectEventsSource& operator=(const AcAxObjectEventsSource&) = delete;

  // IConnectionPointContainer: FindConnectionPoint answers CONNECT_E_NOCONNECTION for another interface.
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

 protected:
  ~AcAxObjectEventsSource();
  // The object the wrapper now stands for (null: none).
  void watchObject(const AcDbObjectId& id);
  // The wrapper's last release: the reactor leaves the object and every sink is released.
  void disconnectEvents();
  // The object said goodbye; the source already stands for no object. Nothing by default.
  virtual void objectGone() {}

 private:
  class Reactor;
  class Registry;
  // What every sink hears of a change of the object; the reactor calls it.
  void fireModified();
  void heardGoodbye();
  // A database's ids are about to go: every source standing for one of them stops watching and is told.
  static void idsGoing(AcDbDatabase* db);
  void unwatchGoingObject();
  void attachReactor();
  void detachReactor();

  comstub::ConnectionPoint objectEvents_;
  comstub::ConnectionPoint propertyNotify_;
  std::unique_ptr<Reactor> reactor_;
  AcDbObjectId watched_;
  AcDbObjectId attached_;  // the object the reactor is on
};
