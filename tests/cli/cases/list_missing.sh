"$PBO" list missing.pbo
