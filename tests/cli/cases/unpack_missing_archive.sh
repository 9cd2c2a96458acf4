"$PBO" unpack missing.pbo out
