"$PBO" pack nothere
