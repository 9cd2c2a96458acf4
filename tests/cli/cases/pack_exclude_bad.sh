# A pattern that cannot be read stops the pack before anything is written, naming the file and
# its line: "!" (no pattern takes another back), a "." or ".." level, a control byte. Two
# exclude files at the root, in two cases, are refused too.
mkdir tree && printf 1 > tree/a.txt && "$PBO" pack -q tree
printf 'ok.txt\n!a.txt\n' > tree/.pboignore
"$PBO" pack tree
echo "exit $?"
printf '*.bak\n\n../outside\n' > tree/.pboignore
"$PBO" pack tree
echo "exit $?"
printf 'a\001b\n' > tree/.pboignore
"$PBO" pack tree
echo "exit $?"
rm tree/.pboignore
"$PBO" pack --exclude 'sub/./x' tree
echo "exit $?"
"$PBO" pack --exclude '' tree
echo "exit $?"
printf x > tree/.pboignore && printf y > tree/.PBOignore
"$PBO" pack tree
echo "exit $?"
ls tree.pbo* && "$PBO" list tree.pbo | tail -1
