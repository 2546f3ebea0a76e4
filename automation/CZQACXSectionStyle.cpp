/*
 * Wraps one TELKXSectionStyle with the host object members only. Each member forwards to
 * ObjectMembers, which opens the style through the wrapper's readMember or writeMember, and the
 * dispatch map exposes just those five members under the host's DISPIDs.
 */
#include "CZQACXSectionStyle.h"

#include "CZQACXSectionObject.h"

namespace {
using Members = zqxsection::ObjectMembers<CZQACXSectionStyle, TELKXSectionStyle>;
}

std::span<const DispatchEntry<CZQACXSectionStyle>> CZQACXSectionStyle::dispatchMap() {
  using T = CZQACXSectionStyle;
  static const DispatchEntry<T> map[] = {
      DISP_GET(kDispHandle, T, get_Handle),     DISP_GET(kDispObjectName, T, get_ObjectName),
      DISP_GET(kDispObjectID, T, get_ObjectID), DISP_GET(kDispOwnerID, T, get_OwnerID),
      DISP_METHOD(kDispErase, T, Erase),
  };
  return map;
}

STDMETHODIMP CZQACXSectionStyle::get_Handle(BSTR* out) { return Members::handle(*this, out); }
STDMETHODIMP CZQACXSectionStyle::get_ObjectName(BSTR* out) {
  // The class name is fixed text, but it is answered only once the style opens for read.
  return Members::objectName(*this, out, L"TELKXSectionStyle");
}
STDMETHODIMP CZQACXSectionStyle::get_ObjectID(LONG* out) { return Members::objectId(*this, out); }
STDMETHODIMP CZQACXSectionStyle::get_OwnerID(LONG* out) { return Members::ownerId(*this, out); }
STDMETHODIMP CZQACXSectionStyle::Erase() { return Members::erase(*this); }
