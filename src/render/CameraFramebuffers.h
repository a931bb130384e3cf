#pragma once

class FrameBufferMgr;

namespace render {

// The framebuffer set the renderer draws with: the OpenGL context's, unless a
// test has put its own in place. Null while there is none.
FrameBufferMgr* GetFrameBufferMgr();
// Puts `mgr` in place of the context's set (null: the context's again).
void SetFrameBufferMgrOverride(FrameBufferMgr* mgr);

// Lets camera components make, free, bind and unbind their framebuffers in
// the framebuffer set. Start-up calls it once the OpenGL context exists.
void InstallCameraFramebuffers();

// True when an OpenGL context is current with its entry points loaded.
bool GlReady();

} // namespace render
