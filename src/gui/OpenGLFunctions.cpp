/*
 * Fills the function table by asking the loader for each entry point by its GL name and storing
 * the result in the member of the same name without the "gl" prefix. Each lookup is attempted even
 * after an earlier one fails, so a false result still leaves every pointer that was found set and
 * the missing ones null. The core set and the multitexture set report their success separately.
 */
#include "gui/OpenGLFunctions.h"

namespace gui::gl {

namespace {

template <class F> bool resolve(ProcLoader loader, const char* name, F& function)
{
    // F is deduced from the member, so each address is cast to that member's exact signature. A
    // null address leaves the member null.
    function = reinterpret_cast<F>(loader(name));
    return function != nullptr;
}

} // namespace

bool Functions::loadCore(ProcLoader l)
{
    // `&=` does not short-circuit, so a missing entry point does not stop the lookups that follow
    // it.
    bool ok = true;
    ok &= resolve(l, "glGetString", GetString);
    ok &= resolve(l, "glViewport", Viewport);
    ok &= resolve(l, "glMatrixMode", MatrixMode);
    ok &= resolve(l, "glLoadIdentity", LoadIdentity);
    ok &= resolve(l, "glOrtho", Ortho);
    ok &= resolve(l, "glShadeModel", ShadeModel);
    ok &= resolve(l, "glEnable", Enable);
    ok &= resolve(l, "glDisable", Disable);
    ok &= resolve(l, "glBlendFunc", BlendFunc);
    ok &= resolve(l, "glEnableClientState", EnableClientState);
    ok &= resolve(l, "glDisableClientState", DisableClientState);
    ok &= resolve(l, "glVertexPointer", VertexPointer);
    ok &= resolve(l, "glColorPointer", ColorPointer);
    ok &= resolve(l, "glTexCoordPointer", TexCoordPointer);
    ok &= resolve(l, "glGenTextures", GenTextures);
    ok &= resolve(l, "glDeleteTextures", DeleteTextures);
    ok &= resolve(l, "glBindTexture", BindTexture);
    ok &= resolve(l, "glTexParameteri", TexParameteri);
    ok &= resolve(l, "glTexImage2D", TexImage2D);
    ok &= resolve(l, "glTexSubImage2D", TexSubImage2D);
    ok &= resolve(l, "glPixelStorei", PixelStorei);
    ok &= resolve(l, "glTexEnvi", TexEnvi);
    ok &= resolve(l, "glDrawArrays", DrawArrays);
    ok &= resolve(l, "glDrawElements", DrawElements);
    ok &= resolve(l, "glColor4f", Color4f);
    ok &= resolve(l, "glScissor", Scissor);
    ok &= resolve(l, "glClearColor", ClearColor);
    ok &= resolve(l, "glClear", Clear);
    ok &= resolve(l, "glReadPixels", ReadPixels);
    ok &= resolve(l, "glFinish", Finish);
    return ok;
}

bool Functions::loadMultitexture(ProcLoader l)
{
    // As with the core set, all three lookups run even if one fails.
    bool ok = true;
    ok &= resolve(l, "glActiveTexture", ActiveTexture);
    ok &= resolve(l, "glClientActiveTexture", ClientActiveTexture);
    ok &= resolve(l, "glMultiTexCoord2f", MultiTexCoord2f);
    return ok;
}

} // namespace gui::gl
