#pragma once
// The host's editor, found in the system registry under "AcEditor" when the host has one, and the base of
// its reactors. Notifications are added with the editor's own operations.
#include <vector>

#include "rx/AcRxObject.h"

class ZQ_EXPORT AcEditorReactor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEditorReactor);
};

class ZQ_EXPORT AcEditor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEditor);
  void addReactor(AcEditorReactor* r);
  void removeReactor(AcEditorReactor* r);
  bool hasReactor(const AcEditorReactor* r) const;
  const std::vector<AcEditorReactor*>& reactors() const { return reactors_; }

 private:
  std::vector<AcEditorReactor*> reactors_;
};

// The editor of the running host, or null in a database-only host.
ZQ_EXPORT AcEditor* acedEditorOrNull();
