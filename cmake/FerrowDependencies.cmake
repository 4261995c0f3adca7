# Every third-party library comes from Debian 12 packages (see scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(TBB REQUIRED)
find_package(SDL2 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(NGTCP2 REQUIRED IMPORTED_TARGET libngtcp2 libngtcp2_crypto_gnutls)
pkg_check_modules(GNUTLS REQUIRED IMPORTED_TARGET gnutls)
# Intel's Multi-Buffer Crypto for IPsec: AES-GCM with the CPU's vector AES for
# QUIC packets. It ships no pkg-config file.
find_path(IPSEC_MB_INCLUDE_DIR intel-ipsec-mb.h REQUIRED)
find_library(IPSEC_MB_LIBRARY IPSec_MB REQUIRED)
add_library(ferrow_ipsec_mb INTERFACE)
target_include_directories(ferrow_ipsec_mb SYSTEM INTERFACE ${IPSEC_MB_INCLUDE_DIR})
target_link_libraries(ferrow_ipsec_mb INTERFACE ${IPSEC_MB_LIBRARY})
add_library(ferrow::ipsec_mb ALIAS ferrow_ipsec_mb)

# stb ships headers only; the implementations are compiled once in libs/gfx.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(ferrow_stb INTERFACE)
target_include_directories(ferrow_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
add_library(ferrow::stb ALIAS ferrow_stb)

# Asio and Beast: header-only. The coroutine support of Boost 1.74 uses std::exchange
# without including <utility>; our sources include it first (see ferrow/shared/asio.hpp).
add_library(ferrow_asio INTERFACE)
target_link_libraries(ferrow_asio INTERFACE Boost::headers Threads::Threads OpenSSL::SSL OpenSSL::Crypto)
target_compile_definitions(ferrow_asio INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW)
# Under Clang, Boost 1.74 looks for the coroutine TS (<experimental/coroutine>)
# only; Clang 14 with libstdc++ has the standard coroutines, which it uses
# under GCC, so it is told to use those.
# Clang 14's UBSan function check cannot lay its data out beside the split
# coroutine functions ("Cannot represent a difference across sections"), so
# the code that uses Asio's coroutines goes without that one check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_definitions(ferrow_asio INTERFACE BOOST_ASIO_HAS_CO_AWAIT=1 BOOST_ASIO_HAS_STD_COROUTINE=1)
  if(FERROW_SANITIZE)
    target_compile_options(ferrow_asio INTERFACE -fno-sanitize=function)
  endif()
endif()
add_library(ferrow::asio ALIAS ferrow_asio)

find_file(FERROW_UI_FONT JetBrainsMono-Regular.ttf
  PATHS /usr/share/fonts/truetype/jetbrains-mono NO_DEFAULT_PATH REQUIRED)
