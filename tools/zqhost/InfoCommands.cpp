// zqhost classes | apps | registry
#include <cstdio>
#include <map>

#include "HostSession.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"
#include "win/CodePage.h"
#include "win/Registry.h"
#include "win/WinPath.h"

namespace {
// A null pointer converts to an empty string, because a class may have no DXF name or application
// name.
std::string text(const ACHAR* w) { return w ? winstub::wideToUtf8(w) : std::string(); }

int classes(ZqhostContext& ctx, const std::vector<std::string>& args) {
  // These commands take no operands. Any argument prints the general usage and answers 2.
  if (!args.empty()) return zqhostUsage();
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  std::map<std::wstring, AcRxClass*> sorted;
  AcRxDictionaryIterator it(acrxGetClassDictionary());
  for (; !it.done(); it.next())
    if (auto* cls = dynamic_cast<AcRxClass*>(it.object()); cls && !session.hostClassNames().count(it.key()))
      sorted[it.key()] = cls;
  for (auto& [name, cls] : sorted) {
    std::string app = text(cls->appName());
    // Only the text before the first '|' is kept. With no '|' in it, find gives npos and the whole
    // name stays.
    app = app.substr(0, app.find('|'));
    // Prints one tab-separated line per class: name, DXF name, application, parent name (empty
    // when there is none) and proxy flags.
    std::printf("%s\t%s\t%s\t%s\t%d\n", text(cls->name()).c_str(), text(cls->dxfName()).c_str(), app.c_str(),
                cls->myParent() ? text(cls->myParent()->name()).c_str() : "", cls->proxyFlags());
  }
  return 0;
}

int apps(ZqhostContext& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) return zqhostUsage();
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  for (const AcRxAppRecord* app : acrxGetDynamicLinker()->apps())
    std::printf("%s\n", text(app->fileName.c_str()).c_str());
  return 0;
}

int registry(ZqhostContext& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) return zqhostUsage();
  std::string dump;
  {
    HostSession session(ctx);
    if (!session.start()) return zqhostFail(session.error());
    dump = registryDump();
  }
  std::fputs(dump.c_str(), stdout);
  return 0;
}

const ZqhostCommand kClasses("classes", "the classes the system's modules register", &classes);
const ZqhostCommand kApps("apps", "the loaded applications", &apps);
const ZqhostCommand kRegistry("registry", "the host's registry, one KEY\\VALUE = DATA line per value", &registry);
}  // namespace
