# Finds the OpenCV modules from Debian's per-module -dev packages, without the full libopencv-dev
# (which drags in Qt 5 and VTK). Imported targets:
#   OpenCV::Modules  core + imgproc: what the engine links
#   OpenCV::Codecs   imgcodecs: only for the artwork tools (Debian's build pulls in GDAL and some
#                    130 libraries, too slow to load at every start of the command-line tool)
#   OpenCV::Video    videoio: only for the video-input plugin, loaded when a video is given
#
# A target with the property NUVATGIF_STATIC_OPENCV set links core and imgproc from Debian's
# static archives instead (the command-line tool: loading and relocating the shared libraries
# took about half of its start-up time). Such a target must not also load the shared OpenCV
# (Codecs, Video): two copies of OpenCV's state would meet in one process. The video plugin is
# a separate module that talks to the tool through plain C calls, so it may.
find_path(OpenCVModules_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
foreach(_m core imgproc imgcodecs videoio)
  find_library(OpenCVModules_${_m}_LIBRARY NAMES opencv_${_m})
endforeach()
foreach(_m core imgproc)
  find_library(OpenCVModules_${_m}_STATIC NAMES libopencv_${_m}.a)
endforeach()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCVModules REQUIRED_VARS OpenCVModules_INCLUDE_DIR
  OpenCVModules_core_LIBRARY OpenCVModules_imgproc_LIBRARY OpenCVModules_imgcodecs_LIBRARY
  OpenCVModules_videoio_LIBRARY)
if(OpenCVModules_FOUND AND NOT TARGET OpenCV::Modules)
  add_library(OpenCV::Modules INTERFACE IMPORTED)
  set_target_properties(OpenCV::Modules PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OpenCVModules_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${OpenCVModules_imgproc_LIBRARY};${OpenCVModules_core_LIBRARY}")
  if(OpenCVModules_core_STATIC AND OpenCVModules_imgproc_STATIC)
    # What Debian's archives need besides themselves: zlib, TBB, LAPACK and BLAS. GLX, for the
    # OpenGL interoperability compiled into core, is left out: loading it and the X11 libraries
    # behind it is a sixth of the tool's start, so such a target defines the three GLX functions
    # core calls itself and loads GLX when one is first called (cli/DeferredGlx.cpp). The tool
    # does the same for TBB, LAPACK and BLAS on x86-64 (cli/DeferredLibraries.cpp), and
    # --as-needed then drops them from its list.
    find_package(ZLIB REQUIRED)
    find_library(OpenCVModules_tbb_LIBRARY NAMES tbb REQUIRED)
    find_library(OpenCVModules_lapack_LIBRARY NAMES lapack REQUIRED)
    find_library(OpenCVModules_blas_LIBRARY NAMES blas REQUIRED)
    set(_static "${OpenCVModules_imgproc_STATIC};${OpenCVModules_core_STATIC};ZLIB::ZLIB;${OpenCVModules_tbb_LIBRARY}")
    list(APPEND _static "${OpenCVModules_lapack_LIBRARY};${OpenCVModules_blas_LIBRARY}")
    set(_shared "${OpenCVModules_imgproc_LIBRARY};${OpenCVModules_core_LIBRARY}")
    set_target_properties(OpenCV::Modules PROPERTIES INTERFACE_LINK_LIBRARIES
      "$<IF:$<BOOL:$<TARGET_PROPERTY:NUVATGIF_STATIC_OPENCV>>,${_static},${_shared}>")
  endif()
  add_library(OpenCV::Codecs INTERFACE IMPORTED)
  set_target_properties(OpenCV::Codecs PROPERTIES
    INTERFACE_LINK_LIBRARIES "${OpenCVModules_imgcodecs_LIBRARY};OpenCV::Modules")
  add_library(OpenCV::Video INTERFACE IMPORTED)
  set_target_properties(OpenCV::Video PROPERTIES
    INTERFACE_LINK_LIBRARIES "${OpenCVModules_videoio_LIBRARY};OpenCV::Modules")
endif()
