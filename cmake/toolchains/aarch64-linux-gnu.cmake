# Cross build for 64-bit ARM Linux with Debian's cross toolchain (g++-aarch64-linux-gnu) and the
# arm64 library packages installed beside the native ones (multiarch: `dpkg --add-architecture
# arm64`, then libbullet-dev:arm64 and the like; scripts/setup.sh installs them). Programs run under
# qemu-user: CTest and gtest_discover_tests start every test executable through the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 packages live in the multiarch folders of the build machine's own /usr (arch-independent
# headers and CMake files included), so the search stays on the real root; only programs are found
# for the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config for arm64: Debian's pkgconf:arm64 installs this wrapper, which searches the arm64
# folders only (a native libzip.pc would hand the linker amd64 libraries).
set(PKG_CONFIG_EXECUTABLE /usr/bin/aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# qemu-user runs the arm64 programs with the multiarch loader and C library of the real root
# (libc6:arm64, which the arm64 -dev packages bring). No `-L /usr/aarch64-linux-gnu`: that prefix
# holds the cross toolchain's own libc6-arm64-cross, whose loader then meets libc6:arm64's libc.so
# (another build of glibc) and threads hang.
find_program(STAMP_QEMU_AARCH64 qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STAMP_QEMU_AARCH64})
