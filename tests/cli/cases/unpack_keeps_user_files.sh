# An unpacked folder that holds files is only replaced with --force, and then only by an
# archive that is whole; the user's own files stay otherwise.
mkdir tree && printf abc > tree/a.txt && "$PBO" pack -q tree && head -c 49 tree.pbo > cut.pbo
"$PBO" unpack -q tree.pbo out && printf mine > out/tree/new.sqf
"$PBO" unpack -q tree.pbo out
echo "exit $?" && ls out/tree
cp cut.pbo tree.pbo && "$PBO" unpack -q --force tree.pbo out
echo "exit $?" && ls out/tree
"$PBO" pack -q tree && "$PBO" unpack -q -f tree.pbo out
echo "exit $?" && ls out/tree
# With patterns, an entry cut short is not written over the file of its name.
mkdir out/cut && printf mine > out/cut/a.txt && "$PBO" unpack -q cut.pbo out 'a.*'
echo "exit $?" && cat out/cut/a.txt && echo
