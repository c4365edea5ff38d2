#include "RootBackground.h"

#include "XTestBed.h"

#include <xcb/xcb.h>

namespace paneo::test {

void setTwoColourRootBackground(XTestBed &bed, uint32_t left, uint32_t right, uint16_t splitX)
{
    xcb_connection_t *c = bed.connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, bed.root(), screen->width_in_pixels, screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const auto fill = [&](uint32_t colour, const xcb_rectangle_t &rect) {
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &rect);
    };
    fill(left, {0, 0, splitX, screen->height_in_pixels});
    fill(right, {int16_t(splitX), 0, uint16_t(screen->width_in_pixels - splitX), screen->height_in_pixels});
    xcb_free_gc(c, gc);
    xcb_change_window_attributes(c, bed.root(), XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, false, bed.root(), 0, 0, 0, 0);
    // The pixmap must outlive this connection's requests.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bed.root(), bed.atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1,
                        &pixmap);
    bed.sync();
}

} // namespace paneo::test
