"""Writes the drawings the real-DXF test reads: one per DXF version, each with about thirty kinds of entity
and object as another program writes them (ezdxf 0.18)."""
import math

import ezdxf
from ezdxf.math import Vec3

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def fill_r12(doc):
    """The entity set of R12: every record R12 has, some with thickness (a group R12 writes among the
    common ones), xdata, and paper space."""
    msp = doc.modelspace()
    doc.appids.new("ZQTEST")
    doc.layers.add("Straße-Ébène", color=3)
    doc.linetypes.add("Gepunktet-Ä", pattern=[0.5, 0.0, -0.25], description="· · ·")
    doc.styles.new("Formen", dxfattribs={"font": "formen.shx", "flags": 1})
    line = msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "Straße-Ébène", "linetype": "Gepunktet-Ä"})
    line.set_xdata("ZQTEST", [(1000, "Kennung ÄÖÜ"), (1040, 3.25), (1070, 7)])
    msp.add_point((3, 4, 1), dxfattribs={"thickness": 2.0})
    # A line under an extrusion of its own: an elevation does not fold into its world points.
    msp.add_line((0, 0), (1, 1), dxfattribs={"extrusion": (0, 1, 0), "thickness": 1.0})
    msp.add_circle((5, 5), 2.5, dxfattribs={"thickness": 0.5, "color": 1})
    msp.add_shape("KREIS", (7, 7), 1.5, dxfattribs={"rotation": 30})
    paper = doc.layout()
    paper.add_line((0, 0), (100, 50))
    paper.add_viewport(center=(50, 50), size=(40, 30), view_center_point=(5, 5), view_height=20)
    msp.add_arc((1, 1), 3, 10, 170)
    msp.add_text("Grüße", dxfattribs={"height": 0.5, "insert": (1, 2)})
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_trace([(2, 0), (3, 0), (2, 1), (3, 1)])
    msp.add_3dface([(0, 0, 0), (1, 0, 1), (1, 1, 2), (0, 1, 0)])
    msp.add_polyline2d([(0, 0), (2, 1), (3, 3)], dxfattribs={"flags": 1})
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    block = doc.blocks.new("TAG")
    block.add_circle((0, 0), 1)
    block.add_attdef("NUM", (0, -1.5), dxfattribs={"height": 0.25})
    ref = msp.add_blockref("TAG", (20, 20))
    ref.add_attrib("NUM", "42", (20, 18.5))
    nested(doc)
    dim = msp.add_linear_dim(base=(0, 8), p1=(0, 6), p2=(10, 6))
    dim.render()


def nested(doc):
    """A block holding an insert with two attributes, inserted in model space."""
    frame = doc.blocks.new("RAHMEN")
    inner = frame.add_blockref("TAG", (1, 1))
    inner.add_attrib("NUM", "7", (1, 0))
    inner.add_attrib("SEITE", "B", (1, -1))
    doc.modelspace().add_blockref("RAHMEN", (40, 0))


def fill(doc):
    msp = doc.modelspace()
    doc.appids.new("ZQTEST")
    doc.layers.add("Straße-Ébène", color=3, true_color=ezdxf.rgb2int((10, 120, 200)))
    doc.linetypes.add("Gepunktet-Ä", pattern=[0.5, 0.0, -0.25], description="· · ·")
    doc.styles.new("Schrift", dxfattribs={"font": "arial.ttf"})
    doc.dimstyles.new("Bemaßung", dxfattribs={"dimtxt": 0.3, "dimtxsty": "Schrift"})
    doc.ucs.new("Schräg", dxfattribs={"origin": (1, 2, 0), "xaxis": (1, 0, 0), "yaxis": (0, 1, 0)})
    doc.views.new("Ansicht", dxfattribs={"height": 20.0, "width": 30.0, "center": (5, 5)})
    doc.header["$INSUNITS"] = 6
    doc.header["$LTSCALE"] = 2.5

    line = msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "Straße-Ébène", "linetype": "Gepunktet-Ä",
                                                      "true_color": ezdxf.rgb2int((200, 10, 10)),
                                                      "lineweight": 35, "transparency": 0x02000080})
    line.set_xdata("ZQTEST", [(1000, "Kennung ÄÖÜ"), (1040, 3.25), (1070, 7), (1005, line.dxf.handle)])
    xdict = line.new_extension_dict()
    xdict.add_xrecord("ZQ_DATA").reset([(1, "Wert"), (40, 1.5), (90, 12)])
    msp.add_point((3, 4, 1))
    msp.add_circle((5, 5), 2.5, dxfattribs={"thickness": 0.5})
    msp.add_arc((1, 1), 3, 10, 170)
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (5, 0), (5, 5)], format="xyseb", close=True)
    msp.add_polyline2d([(0, 0), (2, 1), (3, 3)], dxfattribs={"flags": 1})
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    pface = msp.add_polyface()
    pface.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    msp.add_3dface([(0, 0, 0), (1, 0, 1), (1, 1, 2), (0, 1, 0)])
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_trace([(2, 0), (3, 0), (2, 1), (3, 1)])
    msp.add_text("Grüße", dxfattribs={"height": 0.5, "style": "Schrift", "insert": (1, 2)})
    msp.add_mtext("Zeile 1\\PZeile 2 ✓", dxfattribs={"char_height": 0.4, "insert": (0, 10)})
    block = doc.blocks.new("TAG")
    block.add_circle((0, 0), 1)
    block.add_attdef("NUM", (0, -1.5), dxfattribs={"height": 0.25})
    ref = msp.add_blockref("TAG", (20, 20))
    ref.add_attrib("NUM", "42", (20, 18.5))
    nested(doc)
    hatch = msp.add_hatch(color=2)
    hatch.paths.add_polyline_path([(0, 0), (4, 0), (4, 4), (0, 4)], is_closed=True)
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    dim = msp.add_linear_dim(base=(0, 8), p1=(0, 6), p2=(10, 6), dimstyle="Bemaßung")
    dim.render()
    msp.add_ellipse((0, 0), major_axis=(4, 1), ratio=0.5, start_param=0, end_param=math.pi)
    msp.add_spline([(0, 0), (1, 2), (3, 1), (5, 4)])
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = [Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 1), Vec3(0, 1, 0)]
        data.faces = [(0, 1, 2, 3)]
    imagedef = doc.add_image_def("luftbild.png", size_in_pixel=(640, 480))
    msp.add_image(imagedef, insert=(30, 0), size_in_units=(6.4, 4.8))
    msp.add_xline((0, 0), (1, 1))
    msp.add_ray((0, 0), (1, -1))
    msp.add_leader([(0, 0), (2, 2), (4, 2)])
    msp.add_mline([(0, 0), (5, 0), (5, 5)])
    grp = doc.groups.new("Gruppe")
    grp.extend([line])
    # A record of a class the stand-in lacks, in paper space, keeps its common groups (420) as read.
    doc.layout("Layout1").add_ellipse((0, 0), major_axis=(2, 0), ratio=0.5,
                                      dxfattribs={"true_color": ezdxf.rgb2int((0, 200, 0))})
    layout = doc.layouts.new("Blatt Ä")
    layout.add_line((0, 0), (100, 50))
    layout.add_viewport(center=(50, 50), size=(40, 30), view_center_point=(5, 5), view_height=20)
    doc.rootdict["ZQ_FREI"] = doc.objects.add_xrecord(doc.rootdict.dxf.handle)


def make(version, path):
    doc = ezdxf.new(version, setup=True)
    if version == "R12":
        fill_r12(doc)
    else:
        fill(doc)
    doc.saveas(path)


if __name__ == "__main__":
    import sys
    for v in VERSIONS:
        make(v, f"{sys.argv[1]}/{v}.dxf")
