"$PBO"
