"$PBO" unpack
