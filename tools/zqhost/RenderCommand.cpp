// zqhost render IN OUT.svg [--view plan|iso]: what IN's model space draws, as SVG (see
// platform/gi/SvgRender.h). OUT is written only after IN was read and drawn, through the platform's atomic
// save path. What could not be drawn (blocks nested too deep, a drawable stopped at one of its caps) is a
// warning on stderr.
#include <cstdio>
#include <new>
#include <stdexcept>

#include "DrawingIo.h"
#include "HostSession.h"
#include "db/files/DrawingFiles.h"
#include "gi/SvgRender.h"

namespace {

int renderUsage(const char* what) {
  std::fprintf(stderr, "zqhost render: %s\n", what);
  return zqhostUsage();
}

int render(ZqhostContext& ctx, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args;
  gistub::View view = gistub::View::plan();
  for (std::size_t i = 0; i < argsIn.size(); ++i) {
    if (argsIn[i] != "--view") {
      args.push_back(argsIn[i]);
      continue;
    }
    if (i + 1 >= argsIn.size()) return renderUsage("--view needs a value (plan or iso)");
    const std::string& v = argsIn[++i];
    if (v == "plan") view = gistub::View::plan();
    else if (v == "iso") view = gistub::View::iso();
    else return renderUsage(("unknown view " + v + " (plan or iso)").c_str());
  }
  if (args.size() < 2) return renderUsage(args.empty() ? "needs IN and OUT.svg" : "needs OUT.svg");
  if (args.size() > 2) return renderUsage(("unexpected argument " + args[2]).c_str());

  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  std::string why;
  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();
  std::string svg;
  std::vector<std::string> warnings;
  try {
    svg = svgrender::renderModelSpace(&db, view, &warnings);
  } catch (const std::bad_alloc&) {
    return zqhostFail(args[0] + ": not enough memory to draw its model space");
  } catch (const std::length_error&) {
    return zqhostFail(args[0] + ": not enough memory to draw its model space");
  }
  // What could not be drawn goes to stderr, as a read's warnings do.
  for (const std::string& w : warnings) std::fprintf(stderr, "zqhost: %s: warning: %s\n", args[0].c_str(), w.c_str());
  if (!AcDbDrawingFiles::writeAtomically(args[1], svg, why)) return zqhostFail(args[1] + ": " + why);
  return 0;
}

const ZqhostCommand kRender("render", "IN OUT.svg [--view plan|iso]: what the drawing's model space draws, as SVG",
                            &render);
}  // namespace
