// The TrueType reader that ImGui's atlas build calls, compiled here with the
// fuzz target's sanitizers. The system's shared copy of this same source is
// built without them, so a read past a font's data inside it goes unseen
// unless it happens to fault; linked into the target, these definitions take
// the place of the shared library's, and every such read is reported.
// The rectangle packer stays the shared library's (the atlas build calls it
// with its own context): declared first, the reader uses it instead of its
// small stand-in.
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
