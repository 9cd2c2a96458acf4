"$PBO" frobnicate x
