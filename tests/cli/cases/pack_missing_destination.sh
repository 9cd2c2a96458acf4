mkdir tree
"$PBO" pack --compress tree nowhere
