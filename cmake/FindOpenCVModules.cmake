# Finds the OpenCV modules from Debian's per-module -dev packages, without the full libopencv-dev
# (which drags in Qt 5 and VTK). Imported targets:
#   OpenCV::Modules  core + imgproc: what the engine links
#   OpenCV::Codecs   imgcodecs: only for the artwork tools (Debian's build pulls in GDAL and some
#                    130 libraries, too slow to load at every start of the command-line tool)
#   OpenCV::Video    videoio: only for the video-input plugin, loaded when a video is given
find_path(OpenCVModules_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
foreach(_m core imgproc imgcodecs videoio)
  find_library(OpenCVModules_${_m}_LIBRARY NAMES opencv_${_m})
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
  add_library(OpenCV::Codecs INTERFACE IMPORTED)
  set_target_properties(OpenCV::Codecs PROPERTIES
    INTERFACE_LINK_LIBRARIES "${OpenCVModules_imgcodecs_LIBRARY};OpenCV::Modules")
  add_library(OpenCV::Video INTERFACE IMPORTED)
  set_target_properties(OpenCV::Video PROPERTIES
    INTERFACE_LINK_LIBRARIES "${OpenCVModules_videoio_LIBRARY};OpenCV::Modules")
endif()
