# Compiler settings every target of the project shares.
add_library(velmora_common INTERFACE)
target_compile_features(velmora_common INTERFACE cxx_std_20)
target_compile_options(velmora_common INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Woverloaded-virtual $<$<BOOL:${VELMORA_WERROR}>:-Werror>)
target_compile_definitions(velmora_common INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_include_directories(velmora_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(VELMORA_SANITIZE)
  target_compile_options(velmora_common INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  target_link_options(velmora_common INTERFACE -fsanitize=address,undefined)
endif()

# The program folder: everything the program finds "beside the executable".
set(VELMORA_APP_DIR ${PROJECT_BINARY_DIR}/app)
set(VELMORA_LANGUAGE_DIR ${VELMORA_APP_DIR}/language/velmora)

# The rules libraries link no windows (checked at the end of the configure step).
include(${CMAKE_CURRENT_LIST_DIR}/VelmoraLayers.cmake)
