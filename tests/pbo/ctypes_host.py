"""A host without windows: a Python script calling velkor.dll through ctypes.

Usage: ctypes_host.py LIBRARY pack|compress|unpack|info SOURCE DESTINATION
Prints the result byte (or the banner); error boxes appear on standard error."""
import ctypes
import sys


def main(argv):
    library = ctypes.CDLL(argv[1])
    if argv[2] == "info":
        info = library._GetInfoDll
        info.restype = ctypes.c_char_p
        sys.stdout.write(info().decode() + "\n")
        return 0
    name = {"pack": "_PackPbo", "compress": "_CompressPbo", "unpack": "_DecompressPbo"}[argv[2]]
    work = getattr(library, name)
    work.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p,
                     ctypes.c_void_p]
    work.restype = ctypes.c_ubyte
    print(work(None, argv[3].encode(), argv[4].encode(), None, None))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
