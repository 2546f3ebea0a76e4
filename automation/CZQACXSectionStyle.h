#pragma once
// The cross-section style wrapper: one TELKXSectionStyle reached by its id. It has no members of its own;
// through it the host's object members work on a style and a client creates a style and adds it to a
// dictionary (the frame's creation protocol).
#include <span>

#include "TELKXSectionStyle.h"
#include "TypeLibrary.h"
#include "WrapperFrame.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"

struct IZQACXSectionStyle : IAcadObject {};
template <>
inline const IID& iidOf<IZQACXSectionStyle>() {
  return IID_IZQACXSectionStyle;
}

class CZQACXSectionStyle : public CComObjectRootEx<CComSingleThreadModel>,
                           public CComCoClass<CZQACXSectionStyle, &CLSID_ZQACXSectionStyle>,
                           public ISupportErrorInfoImpl<CZQACXSectionStyle>,
                           public IDispatchImpl<CZQACXSectionStyle, IZQACXSectionStyle, &IID_IZQACXSectionStyle>,
                           public zqcom::ObjectFrame<CZQACXSectionStyle, TELKXSectionStyle> {
 public:
  DECLARE_NOT_AGGREGATABLE(CZQACXSectionStyle)
  BEGIN_COM_MAP(CZQACXSectionStyle)
  COM_INTERFACE_ENTRY(IZQACXSectionStyle)
  COM_INTERFACE_ENTRY(IAcadObject)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IAcadBaseObject2)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  static const IID& errorInterface() { return IID_IZQACXSectionStyle; }
  static constexpr const wchar_t* kCreateText = L"Failed to create TELKXSectionStyle";
  static constexpr const wchar_t* kAddText = L"Failed to add TELKXSectionStyle to database";
  static std::span<const DispatchEntry<CZQACXSectionStyle>> dispatchMap();
  void FinalRelease() { ObjectFrame::FinalRelease(); }

  // IAcadObject
  STDMETHODIMP get_Handle(BSTR* handle) override;
  STDMETHODIMP get_ObjectName(BSTR* name) override;
  STDMETHODIMP get_ObjectID(LONG* id) override;
  STDMETHODIMP get_OwnerID(LONG* id) override;
  STDMETHODIMP Erase() override;
  STDMETHODIMP get_Application(IDispatch** application) override { return applicationObject(application); }
};
