#pragma once
// The shared base of the entity wrappers (string, triangle, both profiles, section): the COM bases and map
// they all have, and the host's entity members (IAcadObject, IAcadEntity) answered through EntityMembers.h.
// T is the wrapper, Itf its own interface (id *Iid), Clsid its class, DbClass the object it stands for; T
// supplies kObjectName (what ObjectName answers), kCreateText and kAddText (the creation protocol's texts).
#include "EntityMembers.h"
#include "WrapperFrame.h"
#include "ax/AcOpmPalette.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"

namespace zqcom {

template <class T, class Itf, const IID* Iid, const CLSID* Clsid, class DbClass>
class EntityWrapper : public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<T, Clsid>,
                      public ISupportErrorInfoImpl<T>,
                      public IDispatchImpl<T, Itf, Iid>,
                      public ObjectFrame<T, DbClass>,
                      public ICategorizeProperties,
                      public IPerPropertyBrowsing,
                      public IOPMPropertyExtension,
                      public IOPMPropertyExpander {
 public:
  DECLARE_NOT_AGGREGATABLE(EntityWrapper)
  BEGIN_COM_MAP(EntityWrapper)
  COM_INTERFACE_ENTRY(Itf)
  COM_INTERFACE_ENTRY(IAcadEntity)
  COM_INTERFACE_ENTRY(IAcadObject)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IAcadBaseObject2)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  COM_INTERFACE_ENTRY(ICategorizeProperties)
  COM_INTERFACE_ENTRY(IPerPropertyBrowsing)
  COM_INTERFACE_ENTRY(IOPMPropertyExtension)
  COM_INTERFACE_ENTRY(IOPMPropertyExpander)
  END_COM_MAP()
  static const IID& errorInterface() { return *Iid; }
  void FinalRelease() { ObjectFrame<T, DbClass>::FinalRelease(); }

  // IAcadObject, IAcadEntity
  STDMETHODIMP get_Handle(BSTR* handle) override { return entity::getHandle(self(), handle); }
  STDMETHODIMP get_ObjectName(BSTR* name) override { return entity::getObjectName(self(), T::kObjectName, name); }
  STDMETHODIMP get_ObjectID(LONG* id) override { return entity::getObjectID(self(), id); }
  STDMETHODIMP get_OwnerID(LONG* id) override { return entity::getOwnerID(self(), id); }
  STDMETHODIMP Erase() override { return entity::erase(self()); }
  STDMETHODIMP get_Layer(BSTR* layer) override { return entity::getLayer(self(), layer); }
  STDMETHODIMP put_Layer(BSTR layer) override { return entity::putLayer(self(), layer); }
  STDMETHODIMP get_Visible(VARIANT_BOOL* visible) override { return entity::getVisible(self(), visible); }
  STDMETHODIMP put_Visible(VARIANT_BOOL visible) override { return entity::putVisible(self(), visible); }

 private:
  T& self() { return static_cast<T&>(*this); }
};

}  // namespace zqcom
