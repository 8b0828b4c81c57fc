#ifndef FORMFONT_H
#define FORMFONT_H

// The forms place their captions by pixel, for a small sans-serif font of
// Arial's widths. Debian's default font is wider and cuts captions off, so
// the program's font is set here once, before the first form is built.
void apply_form_font();

#endif
