/*
 * Turns the name of an extension or core version into resolved driver functions. A lookup finds
 * the name in a constant table, asks the context for each function listed there and, only when the
 * whole list resolves, hands the addresses to a global struct that the library calls through. A
 * function without a field in that struct is resolved as a test and then dropped. The shader check
 * builds on this: it repeats the lookup for up to three extensions against the current context,
 * where fields are still null. The struct is shared by all contexts, so a later lookup overwrites
 * what an earlier one stored.
 */
#include "opengl/kyglextensions.h"

#include <QtGui/QOpenGLContext>

#include <cstring>

// One set for the whole process, whichever context the addresses came from. The loader writes a
// field without looking at its old value, so initialising an extension again replaces a wrapper
// that was put into one of its fields by hand.
KyGLEntryPoints kyGLEntryPoints;

namespace {

// One row of the table below. Both strings are literals, so a row owns nothing. A new extension
// needs a row here; for the library to call one of its functions, that function also needs a field
// in KyGLEntryPoints and a line among the targets in kyKeepEntryPoint.
struct KyGLExtension
{
    // Compared whole and with case by initialize, which returns from the first equal row, so a
    // second row of the same name would never be reached.
    const char* name;
    // Blank-separated entry points; empty for an extension that adds only tokens.
    const char* entryPoints;
};

// clang-format off
const KyGLExtension kyGLExtensionTable[] = {
    {"GL_VERSION_1_2", "glBlendColor glBlendEquation glDrawRangeElements glTexImage3D glTexSubImage3D glCopyTexSubImage3D"},
    {"GL_VERSION_1_3", "glActiveTexture glClientActiveTexture glMultiTexCoord2f glLoadTransposeMatrixf glMultTransposeMatrixf glSampleCoverage glCompressedTexImage2D glCompressedTexSubImage2D glGetCompressedTexImage"},
    {"GL_VERSION_1_4", "glBlendFuncSeparate glFogCoordf glMultiDrawArrays glMultiDrawElements glPointParameterf glPointParameterfv glSecondaryColor3f glWindowPos2f"},
    {"GL_VERSION_1_5", "glGenQueries glDeleteQueries glIsQuery glBeginQuery glEndQuery glGetQueryiv glGetQueryObjectiv glGetQueryObjectuiv glBindBuffer glDeleteBuffers glGenBuffers glIsBuffer glBufferData glBufferSubData glGetBufferSubData glMapBuffer glUnmapBuffer glGetBufferParameteriv glGetBufferPointerv"},
    {"GL_ARB_multitexture", "glActiveTextureARB glClientActiveTextureARB glMultiTexCoord1fARB glMultiTexCoord2fARB glMultiTexCoord3fARB glMultiTexCoord4fARB glMultiTexCoord2fvARB"},
    {"GL_ARB_transpose_matrix", "glLoadTransposeMatrixfARB glLoadTransposeMatrixdARB glMultTransposeMatrixfARB glMultTransposeMatrixdARB"},
    {"GL_ARB_multisample", "glSampleCoverageARB"},
    {"GL_ARB_texture_env_add", ""},
    {"GL_ARB_texture_cube_map", ""},
    {"GL_ARB_texture_compression", "glCompressedTexImage3DARB glCompressedTexImage2DARB glCompressedTexImage1DARB glCompressedTexSubImage3DARB glCompressedTexSubImage2DARB glCompressedTexSubImage1DARB glGetCompressedTexImageARB"},
    {"GL_ARB_texture_border_clamp", ""},
    {"GL_ARB_point_parameters", "glPointParameterfARB glPointParameterfvARB"},
    {"GL_ARB_texture_env_combine", ""},
    {"GL_ARB_texture_env_crossbar", ""},
    {"GL_ARB_texture_env_dot3", ""},
    {"GL_ARB_texture_mirrored_repeat", ""},
    {"GL_ARB_depth_texture", ""},
    {"GL_ARB_shadow", ""},
    {"GL_ARB_shadow_ambient", ""},
    {"GL_ARB_window_pos", "glWindowPos2dARB glWindowPos2fARB glWindowPos2iARB glWindowPos3dARB glWindowPos3fARB glWindowPos3iARB"},
    {"GL_ARB_vertex_program", "glVertexAttribPointerARB glEnableVertexAttribArrayARB glDisableVertexAttribArrayARB glVertexAttrib3fvARB glProgramStringARB glBindProgramARB glDeleteProgramsARB glGenProgramsARB glProgramEnvParameter4fARB glProgramLocalParameter4fARB glGetProgramivARB glIsProgramARB"},
    {"GL_ARB_fragment_program", ""},
    {"GL_ARB_fragment_program_shadow", ""},
    {"GL_ARB_vertex_buffer_object", "glBindBufferARB glDeleteBuffersARB glGenBuffersARB glIsBufferARB glBufferDataARB glBufferSubDataARB glGetBufferSubDataARB glMapBufferARB glUnmapBufferARB glGetBufferParameterivARB glGetBufferPointervARB"},
    {"GL_ARB_occlusion_query", "glGenQueriesARB glDeleteQueriesARB glIsQueryARB glBeginQueryARB glEndQueryARB glGetQueryivARB glGetQueryObjectivARB glGetQueryObjectuivARB"},
    {"GL_ARB_shader_objects", "glDeleteObjectARB glGetHandleARB glDetachObjectARB glCreateShaderObjectARB glShaderSourceARB glCompileShaderARB glCreateProgramObjectARB glAttachObjectARB glLinkProgramARB glUseProgramObjectARB glValidateProgramARB glUniform1fARB glUniform2fARB glUniform3fARB glUniform4fARB glUniform1iARB glUniform1fvARB glUniform3fvARB glUniform4fvARB glUniformMatrix4fvARB glGetObjectParameterivARB glGetInfoLogARB glGetAttachedObjectsARB glGetUniformLocationARB glGetActiveUniformARB glGetUniformfvARB glGetUniformivARB glGetShaderSourceARB"},
    {"GL_ARB_vertex_shader", "glBindAttribLocationARB glGetActiveAttribARB glGetAttribLocationARB"},
    {"GL_ARB_fragment_shader", ""},
    {"GL_ARB_shading_language_100", ""},
    {"GL_ARB_texture_non_power_of_two", ""},
    {"GL_ARB_point_sprite", ""},
    {"GL_ARB_draw_buffers", "glDrawBuffersARB"},
    {"GL_ARB_texture_rectangle", ""},
    {"GL_ARB_color_buffer_float", "glClampColorARB"},
    {"GL_ARB_half_float_pixel", ""},
    {"GL_ARB_texture_float", ""},
    {"GL_ARB_pixel_buffer_object", ""},
    {"GL_ARB_depth_buffer_float", ""},
    {"GL_ARB_draw_instanced", "glDrawArraysInstancedARB glDrawElementsInstancedARB"},
    {"GL_ARB_framebuffer_object", "glIsRenderbuffer glBindRenderbuffer glDeleteRenderbuffers glGenRenderbuffers glRenderbufferStorage glIsFramebuffer glBindFramebuffer glDeleteFramebuffers glGenFramebuffers glCheckFramebufferStatus glFramebufferTexture2D glFramebufferRenderbuffer glGenerateMipmap glBlitFramebuffer glRenderbufferStorageMultisample"},
    {"GL_ARB_framebuffer_sRGB", ""},
    {"GL_ARB_half_float_vertex", ""},
    {"GL_ARB_map_buffer_range", "glMapBufferRange glFlushMappedBufferRange"},
    {"GL_ARB_texture_compression_rgtc", ""},
    {"GL_ARB_texture_rg", ""},
    {"GL_ARB_vertex_array_object", "glBindVertexArray glDeleteVertexArrays glGenVertexArrays glIsVertexArray"},
    {"GL_ARB_copy_buffer", "glCopyBufferSubData"},
    {"GL_ARB_uniform_buffer_object", "glGetUniformIndices glGetActiveUniformsiv glGetUniformBlockIndex glUniformBlockBinding"},
    {"GL_ARB_draw_elements_base_vertex", "glDrawElementsBaseVertex glDrawRangeElementsBaseVertex"},
    {"GL_ARB_provoking_vertex", "glProvokingVertex"},
    {"GL_ARB_seamless_cube_map", ""},
    {"GL_ARB_sync", "glFenceSync glIsSync glDeleteSync glClientWaitSync glWaitSync glGetSynciv"},
    {"GL_ARB_texture_multisample", "glTexImage2DMultisample glGetMultisamplefv glSampleMaski"},
    {"GL_ARB_depth_clamp", ""},
    {"GL_ARB_fragment_coord_conventions", ""},
    {"GL_ARB_vertex_array_bgra", ""},
    {"GL_ARB_instanced_arrays", "glVertexAttribDivisorARB"},
    {"GL_ARB_sampler_objects", "glGenSamplers glDeleteSamplers glBindSampler glSamplerParameteri"},
    {"GL_ARB_timer_query", "glQueryCounter glGetQueryObjecti64v glGetQueryObjectui64v"},
    {"GL_ARB_texture_swizzle", ""},
    {"GL_ARB_explicit_attrib_location", ""},
    {"GL_ARB_blend_func_extended", "glBindFragDataLocationIndexed glGetFragDataIndex"},
    {"GL_ARB_occlusion_query2", ""},
    {"GL_ARB_texture_rgb10_a2ui", ""},
    {"GL_ARB_shader_texture_lod", ""},
    {"GL_ARB_ES2_compatibility", "glReleaseShaderCompiler glShaderBinary glGetShaderPrecisionFormat glDepthRangef glClearDepthf"},
    {"GL_ARB_get_program_binary", "glGetProgramBinary glProgramBinary glProgramParameteri"},
    {"GL_ARB_debug_output", "glDebugMessageControlARB glDebugMessageInsertARB glDebugMessageCallbackARB glGetDebugMessageLogARB"},
    {"GL_ARB_robustness", "glGetGraphicsResetStatusARB"},
    {"GL_ARB_texture_storage", "glTexStorage1D glTexStorage2D glTexStorage3D"},
    {"GL_ARB_base_instance", "glDrawArraysInstancedBaseInstance glDrawElementsInstancedBaseInstance"},
    {"GL_ARB_internalformat_query", "glGetInternalformativ"},
    {"GL_ARB_map_buffer_alignment", ""},
    {"GL_ARB_shading_language_packing", ""},
    {"GL_ARB_conservative_depth", ""},
    {"GL_ARB_texture_query_lod", ""},
    {"GL_ARB_draw_buffers_blend", "glBlendEquationiARB glBlendEquationSeparateiARB glBlendFunciARB glBlendFuncSeparateiARB"},
    {"GL_ARB_sample_shading", "glMinSampleShadingARB"},
    {"GL_ARB_texture_cube_map_array", ""},
    {"GL_ARB_texture_gather", ""},
    {"GL_EXT_abgr", ""},
    {"GL_EXT_bgra", ""},
    {"GL_EXT_blend_color", "glBlendColorEXT"},
    {"GL_EXT_blend_minmax", "glBlendEquationEXT"},
    {"GL_EXT_blend_subtract", ""},
    {"GL_EXT_blend_func_separate", "glBlendFuncSeparateEXT"},
    {"GL_EXT_blend_equation_separate", "glBlendEquationSeparateEXT"},
    {"GL_EXT_compiled_vertex_array", "glLockArraysEXT glUnlockArraysEXT"},
    {"GL_EXT_copy_texture", ""},
    {"GL_EXT_draw_range_elements", "glDrawRangeElementsEXT"},
    {"GL_EXT_fog_coord", "glFogCoordfEXT glFogCoordfvEXT glFogCoorddEXT glFogCoorddvEXT glFogCoordPointerEXT"},
    {"GL_EXT_multi_draw_arrays", "glMultiDrawArraysEXT glMultiDrawElementsEXT"},
    {"GL_EXT_packed_pixels", ""},
    {"GL_EXT_packed_depth_stencil", ""},
    {"GL_EXT_point_parameters", "glPointParameterfEXT glPointParameterfvEXT"},
    {"GL_EXT_polygon_offset", ""},
    {"GL_EXT_rescale_normal", ""},
    {"GL_EXT_secondary_color", "glSecondaryColor3fEXT glSecondaryColor3fvEXT glSecondaryColorPointerEXT"},
    {"GL_EXT_separate_specular_color", ""},
    {"GL_EXT_shadow_funcs", ""},
    {"GL_EXT_stencil_two_side", ""},
    {"GL_EXT_stencil_wrap", ""},
    {"GL_EXT_subtexture", ""},
    {"GL_EXT_texture", ""},
    {"GL_EXT_texture3D", "glTexImage3DEXT"},
    {"GL_EXT_texture_compression_s3tc", ""},
    {"GL_EXT_texture_cube_map", ""},
    {"GL_EXT_texture_edge_clamp", ""},
    {"GL_EXT_texture_env_add", ""},
    {"GL_EXT_texture_env_combine", ""},
    {"GL_EXT_texture_env_dot3", ""},
    {"GL_EXT_texture_filter_anisotropic", ""},
    {"GL_EXT_texture_lod_bias", ""},
    {"GL_EXT_texture_object", ""},
    {"GL_EXT_texture_rectangle", ""},
    {"GL_EXT_vertex_array", ""},
    {"GL_EXT_vertex_array_bgra", ""},
    {"GL_EXT_framebuffer_object", "glIsRenderbufferEXT glBindRenderbufferEXT glDeleteRenderbuffersEXT glGenRenderbuffersEXT glRenderbufferStorageEXT glIsFramebufferEXT glBindFramebufferEXT glDeleteFramebuffersEXT glGenFramebuffersEXT glCheckFramebufferStatusEXT glFramebufferTexture2DEXT glFramebufferRenderbufferEXT glGenerateMipmapEXT"},
    {"GL_EXT_framebuffer_blit", "glBlitFramebufferEXT"},
    {"GL_EXT_framebuffer_multisample", "glRenderbufferStorageMultisampleEXT"},
    {"GL_EXT_pixel_buffer_object", ""},
    {"GL_EXT_gpu_program_parameters", "glProgramEnvParameters4fvEXT glProgramLocalParameters4fvEXT"},
    {"GL_EXT_draw_instanced", "glDrawArraysInstancedEXT glDrawElementsInstancedEXT"},
    {"GL_EXT_texture_array", ""},
    {"GL_EXT_texture_integer", "glTexParameterIivEXT glTexParameterIuivEXT glClearColorIiEXT glClearColorIuiEXT"},
    {"GL_EXT_texture_sRGB", ""},
    {"GL_EXT_texture_shared_exponent", ""},
    {"GL_EXT_packed_float", ""},
    {"GL_EXT_provoking_vertex", "glProvokingVertexEXT"},
    {"GL_EXT_texture_swizzle", ""},
    {"GL_EXT_timer_query", ""},
    {"GL_EXT_transform_feedback", "glBeginTransformFeedbackEXT glEndTransformFeedbackEXT glBindBufferBaseEXT glTransformFeedbackVaryingsEXT"},
    {"GL_EXT_gpu_shader4", "glGetUniformuivEXT glBindFragDataLocationEXT glGetFragDataLocationEXT glUniform1uiEXT"},
    {"GL_EXT_draw_buffers2", "glColorMaskIndexedEXT glEnableIndexedEXT glDisableIndexedEXT glIsEnabledIndexedEXT"},
    {"GL_EXT_texture_buffer_object", "glTexBufferEXT"},
    {"GL_EXT_texture_snorm", ""},
    {"GL_NV_blend_square", ""},
    {"GL_NV_texgen_reflection", ""},
    {"GL_NV_light_max_exponent", ""},
    {"GL_NV_texture_rectangle", ""},
    {"GL_NV_fog_distance", ""},
    {"GL_NV_depth_clamp", ""},
    {"GL_NV_packed_depth_stencil", ""},
    {"GL_NV_primitive_restart", "glPrimitiveRestartNV glPrimitiveRestartIndexNV"},
    {"GL_NV_conditional_render", "glBeginConditionalRenderNV glEndConditionalRenderNV"},
    {"GL_NV_texture_barrier", "glTextureBarrierNV"},
    {"GL_ATI_blend_equation_separate", "glBlendEquationSeparateATI"},
    {"GL_ATI_draw_buffers", "glDrawBuffersATI"},
    {"GL_ATI_separate_stencil", "glStencilOpSeparateATI glStencilFuncSeparateATI"},
    {"GL_ATI_texture_env_combine3", ""},
    {"GL_ATI_texture_float", ""},
    {"GL_ATI_texture_mirror_once", ""},
    {"GL_ATI_texture_compression_3dc", ""},
    {"GL_IBM_rasterpos_clip", ""},
    {"GL_IBM_texture_mirrored_repeat", ""},
    {"GL_IBM_multimode_draw_arrays", "glMultiModeDrawArraysIBM glMultiModeDrawElementsIBM"},
    {"GL_SGIS_generate_mipmap", ""},
    {"GL_SGIS_texture_border_clamp", ""},
    {"GL_SGIS_texture_edge_clamp", ""},
    {"GL_SGIS_texture_lod", ""},
    {"GL_3DFX_texture_compression_FXT1", ""},
    {"GL_APPLE_packed_pixels", ""},
    {"GL_MESA_window_pos", "glWindowPos2fMESA glWindowPos3fMESA"},
    {"GL_MESA_pack_invert", ""},
    {"GL_MESA_ycbcr_texture", ""},
    {"WGL_ARB_extensions_string", "wglGetExtensionsStringARB"},
    {"WGL_ARB_pixel_format", "wglGetPixelFormatAttribivARB wglGetPixelFormatAttribfvARB wglChoosePixelFormatARB"},
    {"WGL_ARB_pbuffer", "wglCreatePbufferARB wglGetPbufferDCARB wglReleasePbufferDCARB wglDestroyPbufferARB wglQueryPbufferARB"},
    {"WGL_ARB_render_texture", "wglBindTexImageARB wglReleaseTexImageARB wglSetPbufferAttribARB"},
    {"WGL_ARB_make_current_read", "wglMakeContextCurrentARB wglGetCurrentReadDCARB"},
    {"WGL_ARB_multisample", ""},
    {"WGL_EXT_swap_control", "wglSwapIntervalEXT wglGetSwapIntervalEXT"},
};
// clang-format on

// The entry points the library calls through kyGLEntryPoints, by name.
void kyKeepEntryPoint(const QByteArray& name, QFunctionPointer p)
{
    // Ties a function's name to the address of its field. The fields have different signatures, so
    // each address is cast to a pointer to the generic function type. Callers go by the signature
    // declared in KyGLEntryPoints, which therefore must agree with the real function, calling
    // convention included, as the cast hides a mismatch from the compiler.
    struct Slot
    {
        const char* name;
        QFunctionPointer* where;
    };
    // Holds the addresses of the fields, not their values, so it is built once and stays right
    // however often the fields change. The spelling must equal the one in the extension table,
    // suffix included: glActiveTexture from GL_VERSION_1_3 matches nothing here, so only
    // GL_ARB_multitexture fills glActiveTextureARB. A name that matches no table entry leaves its
    // field null without any report.
    static const Slot targets[] = {
        {"glBindBufferARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glBindBufferARB)},
        {"glGetBufferParameterivARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glGetBufferParameterivARB)},
        {"glClientActiveTextureARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glClientActiveTextureARB)},
        {"glActiveTextureARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glActiveTextureARB)},
        {"glBlendFuncSeparateEXT", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glBlendFuncSeparateEXT)},
        {"glSampleCoverageARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glSampleCoverageARB)},
        {"glCreateShaderObjectARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glCreateShaderObjectARB)},
        {"glShaderSourceARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glShaderSourceARB)},
        {"glCompileShaderARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glCompileShaderARB)},
        {"glCreateProgramObjectARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glCreateProgramObjectARB)},
        {"glAttachObjectARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glAttachObjectARB)},
        {"glLinkProgramARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glLinkProgramARB)},
        {"glUseProgramObjectARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glUseProgramObjectARB)},
        {"glDeleteObjectARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glDeleteObjectARB)},
        {"glGetObjectParameterivARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glGetObjectParameterivARB)},
        {"glGetInfoLogARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glGetInfoLogARB)},
        {"glGetUniformLocationARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glGetUniformLocationARB)},
        {"glUniform1fARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glUniform1fARB)},
        {"glUniform1iARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glUniform1iARB)},
        {"glUniform3fvARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glUniform3fvARB)},
        {"glUniform4fvARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glUniform4fvARB)},
        {"glGetAttribLocationARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glGetAttribLocationARB)},
        {"glVertexAttrib3fvARB", reinterpret_cast<QFunctionPointer*>(&kyGLEntryPoints.glVertexAttrib3fvARB)},
    };
    // A name without a slot passes through with no effect. Of the seven functions of
    // GL_ARB_multitexture two are stored, and of the twelve of GL_ARB_vertex_program just
    // glVertexAttrib3fvARB.
    for (const Slot& s : targets)
        if (name == s.name)
            *s.where = p;
}

} // namespace

// Works in two passes, resolving everything before storing anything, so a failed call leaves
// kyGLEntryPoints as it was. True means that the table has the name and that the context gave an
// address for each function listed; the driver's own extension list is not consulted here. On
// Windows the driver is asked on behalf of the thread's current context, so the context passed in
// has to be the current one.
bool KyGLExtensions::initialize(QOpenGLContext* context, const QByteArray& name)
{
    if (!context)
        return false;
    for (const KyGLExtension& e : kyGLExtensionTable) {
        if (name != e.name)
            continue;
        // Splitting an empty string still gives one piece, itself empty, and two blanks in a row
        // would give another, hence the skips in both loops. A row without functions, such as
        // GL_ARB_shadow, so resolves nothing and goes straight on to success.
        const QList<QByteArray> entries = QByteArray(e.entryPoints).split(' ');
        // The addresses of the non-empty names in their order, held back until the list is
        // complete.
        QList<QFunctionPointer> resolved;
        for (const QByteArray& entry : entries) {
            if (entry.isEmpty())
                continue;
            const QFunctionPointer p = context->getProcAddress(entry);
            // One missing function fails the whole extension, even if the others were found: when
            // glGetActiveAttribARB does not resolve, GL_ARB_vertex_shader fails and
            // glGetAttribLocationARB is not stored either.
            if (!p)
                return false;
            resolved.append(p);
        }
        // Counts only the non-empty names, because the first pass left no place in resolved for
        // the skipped ones. If a list had two blanks between its two names, the pieces would be
        // name, empty, name, and the second name would rightly take address 1 rather than 2.
        int i = 0;
        for (const QByteArray& entry : entries)
            if (!entry.isEmpty())
                kyKeepEntryPoint(entry, resolved.at(i++));
        return true;
    }
    // Reached only when no row has the name; a row that matches has returned by now.
    return false;
}

// Taken from the array's type at compile time, so it follows the table as rows are added or
// removed. The rows for core versions and for WGL count as well.
int KyGLExtensions::tableSize()
{
    return int(std::size(kyGLExtensionTable));
}

// Fills gaps only. An extension is looked up when a field standing for it is null, so once the
// fields are set a call costs some null tests and no lookup. What initialize returns is ignored,
// because the test at the end looks at the fields themselves. Nothing remembers a failure, so the
// next call tries again, perhaps with another context. Without a current context the answer is
// false even if the fields were filled earlier.
bool KyGLExtensions::ensureShaderEntryPoints()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    // A reference to the global struct and not a copy, so the tests that follow see what
    // initialize has just stored.
    const KyGLEntryPoints& e = kyGLEntryPoints;
    // Either field being null brings a lookup that, if it succeeds, rewrites all the fields this
    // extension fills, not just the missing one.
    if (!e.glCreateShaderObjectARB || !e.glUniform4fvARB)
        initialize(context, "GL_ARB_shader_objects");
    // Of the three functions listed for this extension glGetAttribLocationARB is the only one
    // kept, so it alone tells whether the lookup has been done.
    if (!e.glGetAttribLocationARB)
        initialize(context, "GL_ARB_vertex_shader");
    // The table lists glVertexAttrib3fvARB under GL_ARB_vertex_program, so it comes only if all
    // the functions of that extension resolve. It has no part in the result below: after a true it
    // can still be null, and a caller has to test it before use.
    if (!e.glVertexAttrib3fvARB)
        initialize(context, "GL_ARB_vertex_program");
    // Tests each field instead of trusting the few that stood for their extensions above. If
    // glCreateShaderObjectARB and glUniform4fvARB are set but glLinkProgramARB is null, no lookup
    // is made for it and the result is false.
    return e.glCreateShaderObjectARB && e.glShaderSourceARB && e.glCompileShaderARB && e.glCreateProgramObjectARB
        && e.glAttachObjectARB && e.glLinkProgramARB && e.glUseProgramObjectARB && e.glDeleteObjectARB
        && e.glGetObjectParameterivARB && e.glGetInfoLogARB && e.glGetUniformLocationARB && e.glUniform1fARB
        && e.glUniform1iARB && e.glUniform3fvARB && e.glUniform4fvARB && e.glGetAttribLocationARB;
}
