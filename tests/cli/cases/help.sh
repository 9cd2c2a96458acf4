"$PBO" --help
