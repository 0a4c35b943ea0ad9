/*
 * Declares GL-style type aliases, enum constants and a struct of function pointers, all null until
 * loadCore or loadMultitexture fills them from a ProcLoader. Code calls GL only through these
 * members, for example `fns.Viewport(0, 0, w, h)`, so a table must be loaded before use, and a
 * member left null by a failed lookup must not be called. The calling-convention macro gives every
 * pointer the convention the platform's GL entry points use.
 */
#pragma once
// Our own declarations of the OpenGL 1.3 entry points and constants that the renderer uses. No system
// GL header is included: the platform hands the renderer a loader (wglGetProcAddress plus the
// opengl32 exports on Windows, glXGetProcAddress on Linux) and every function is called through this
// table.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On Windows, GL entry points use __stdcall. On 32-bit x86, calling one through a pointer with a
// different convention would leave the stack unbalanced; on other platforms no attribute is
// needed.
#define VERRO_GLAPI __stdcall
#else
#define VERRO_GLAPI
#endif

namespace gui::gl {

using Enum = unsigned int;
using Uint = unsigned int;
using Int = int;
using Sizei = int;
using Float = float;
using Double = double;
using Bitfield = unsigned int;
using Clampf = float;

// These values are passed unchanged to the driver's functions, so each must equal the value OpenGL
// assigns to the name it carries; no system header checks them here.
inline constexpr Enum VENDOR = 0x1F00, VERSION = 0x1F02, EXTENSIONS = 0x1F03;
inline constexpr Enum MODELVIEW = 0x1700, PROJECTION = 0x1701, SMOOTH = 0x1D01;
inline constexpr Enum DEPTH_TEST = 0x0B71, BLEND = 0x0BE2, SCISSOR_TEST = 0x0C11, TEXTURE_2D = 0x0DE1;
inline constexpr Enum ONE = 1, SRC_COLOR = 0x0300, SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr Enum VERTEX_ARRAY = 0x8074, COLOR_ARRAY = 0x8076, TEXTURE_COORD_ARRAY = 0x8078;
inline constexpr Enum FLOAT = 0x1406, UNSIGNED_BYTE = 0x1401, UNSIGNED_SHORT = 0x1403;
inline constexpr Enum TEXTURE0 = 0x84C0, TEXTURE1 = 0x84C1;
inline constexpr Enum TEXTURE_MAG_FILTER = 0x2800, TEXTURE_MIN_FILTER = 0x2801, NEAREST = 0x2600;
inline constexpr Enum TEXTURE_WRAP_S = 0x2802, TEXTURE_WRAP_T = 0x2803, CLAMP_TO_EDGE = 0x812F;
inline constexpr Enum RGBA = 0x1908, BGRA = 0x80E1;
inline constexpr Enum UNPACK_ROW_LENGTH = 0x0CF2, UNPACK_ALIGNMENT = 0x0CF5, PACK_ALIGNMENT = 0x0D05;
inline constexpr Enum TEXTURE_ENV = 0x2300, TEXTURE_ENV_MODE = 0x2200, MODULATE = 0x2100;
inline constexpr Enum COMBINE = 0x8570, COMBINE_RGB = 0x8571, COMBINE_ALPHA = 0x8572;
inline constexpr Enum SOURCE0_RGB = 0x8580, SOURCE1_RGB = 0x8581, SOURCE0_ALPHA = 0x8588, SOURCE1_ALPHA = 0x8589;
inline constexpr Enum OPERAND0_RGB = 0x8590, OPERAND1_RGB = 0x8591, OPERAND0_ALPHA = 0x8598, OPERAND1_ALPHA = 0x8599;
inline constexpr Enum TEXTURE = 0x1702, PRIMARY_COLOR = 0x8577, PREVIOUS = 0x8578;
inline constexpr Enum TRIANGLE_STRIP = 0x0005;
// This is a mask bit for Clear, hence the Bitfield type; masks can be OR'ed together.
inline constexpr Bitfield COLOR_BUFFER_BIT = 0x00004000;

// Returns the address of an entry point, or null.
using ProcLoader = void* (*)(const char* name);

// Every member defaults to null, so a table that is not loaded, or only partly loaded, holds null
// rather than garbage in the missing slots.
struct Functions
{
    // Returns a zero-terminated string as unsigned bytes, for VENDOR, VERSION or EXTENSIONS.
    const std::uint8_t*(VERRO_GLAPI* GetString)(Enum) = nullptr;
    void(VERRO_GLAPI* Viewport)(Int, Int, Sizei, Sizei) = nullptr;
    void(VERRO_GLAPI* MatrixMode)(Enum) = nullptr;
    void(VERRO_GLAPI* LoadIdentity)() = nullptr;
    void(VERRO_GLAPI* Ortho)(Double, Double, Double, Double, Double, Double) = nullptr;
    void(VERRO_GLAPI* ShadeModel)(Enum) = nullptr;
    void(VERRO_GLAPI* Enable)(Enum) = nullptr;
    void(VERRO_GLAPI* Disable)(Enum) = nullptr;
    void(VERRO_GLAPI* BlendFunc)(Enum, Enum) = nullptr;
    void(VERRO_GLAPI* EnableClientState)(Enum) = nullptr;
    void(VERRO_GLAPI* DisableClientState)(Enum) = nullptr;
    void(VERRO_GLAPI* VertexPointer)(Int, Enum, Sizei, const void*) = nullptr;
    void(VERRO_GLAPI* ColorPointer)(Int, Enum, Sizei, const void*) = nullptr;
    void(VERRO_GLAPI* TexCoordPointer)(Int, Enum, Sizei, const void*) = nullptr;
    void(VERRO_GLAPI* GenTextures)(Sizei, Uint*) = nullptr;
    void(VERRO_GLAPI* DeleteTextures)(Sizei, const Uint*) = nullptr;
    void(VERRO_GLAPI* BindTexture)(Enum, Uint) = nullptr;
    void(VERRO_GLAPI* TexParameteri)(Enum, Enum, Int) = nullptr;
    // The internal format is an Int while the pixel format and type are Enums, matching the GL
    // signature; pixels may be null to allocate a texture without filling it.
    void(VERRO_GLAPI* TexImage2D)(Enum, Int, Int, Sizei, Sizei, Int, Enum, Enum, const void*) = nullptr;
    void(VERRO_GLAPI* TexSubImage2D)(Enum, Int, Int, Int, Sizei, Sizei, Enum, Enum, const void*) = nullptr;
    void(VERRO_GLAPI* PixelStorei)(Enum, Int) = nullptr;
    void(VERRO_GLAPI* TexEnvi)(Enum, Enum, Int) = nullptr;
    void(VERRO_GLAPI* DrawArrays)(Enum, Int, Sizei) = nullptr;
    // The last argument is the index data, or an offset when indices live in a bound buffer; the
    // Enum gives its type, for example UNSIGNED_SHORT.
    void(VERRO_GLAPI* DrawElements)(Enum, Sizei, Enum, const void*) = nullptr;
    void(VERRO_GLAPI* Color4f)(Float, Float, Float, Float) = nullptr;
    void(VERRO_GLAPI* Scissor)(Int, Int, Sizei, Sizei) = nullptr;
    void(VERRO_GLAPI* ClearColor)(Clampf, Clampf, Clampf, Clampf) = nullptr;
    void(VERRO_GLAPI* Clear)(Bitfield) = nullptr;
    void(VERRO_GLAPI* ReadPixels)(Int, Int, Sizei, Sizei, Enum, Enum, void*) = nullptr;
    void(VERRO_GLAPI* Finish)() = nullptr;
    // OpenGL 1.3 multitexturing.
    void(VERRO_GLAPI* ActiveTexture)(Enum) = nullptr;
    void(VERRO_GLAPI* ClientActiveTexture)(Enum) = nullptr;
    // The unit is given as TEXTURE0 + n, so TEXTURE1 addresses the second texture unit.
    void(VERRO_GLAPI* MultiTexCoord2f)(Enum, Float, Float) = nullptr;

    // Resolves the 1.1 functions; false when one is missing.
    bool loadCore(ProcLoader loader);
    // Resolves "glActiveTexture", "glClientActiveTexture" and "glMultiTexCoord2f".
    bool loadMultitexture(ProcLoader loader);
};

} // namespace gui::gl
