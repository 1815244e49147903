# Cross-builds for 64-bit ARM with Debian's g++-aarch64-linux-gnu against the multiarch arm64
# packages (qt6-base-dev:arm64 and the others that scripts/setup installs beside the host's).
# Tests run under qemu-aarch64, which CTest puts in front of every test command; it finds the
# arm64 loader and libraries where libc6:arm64 and the others put them, so it needs no -L.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Libraries, headers and packages come from the arm64 multiarch directories; the programs that
# run during the build (moc, rcc) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
