# Finds the few OpenCV modules the engine uses (core, imgproc, imgcodecs, videoio) from Debian's
# per-module -dev packages, without the full libopencv-dev (which drags in Qt 5 and VTK).
# Defines the imported target OpenCV::Modules.
find_path(OpenCVModules_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(_nv_cv_libs)
foreach(_m core imgproc imgcodecs videoio)
  find_library(OpenCVModules_${_m}_LIBRARY NAMES opencv_${_m})
  list(APPEND _nv_cv_libs "${OpenCVModules_${_m}_LIBRARY}")
  list(APPEND _nv_cv_vars OpenCVModules_${_m}_LIBRARY)
endforeach()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCVModules REQUIRED_VARS OpenCVModules_INCLUDE_DIR ${_nv_cv_vars})
if(OpenCVModules_FOUND AND NOT TARGET OpenCV::Modules)
  add_library(OpenCV::Modules INTERFACE IMPORTED)
  set_target_properties(OpenCV::Modules PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OpenCVModules_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${_nv_cv_libs}")
endif()
