# How unpack reads its operands: the archives first (each operand ending in .pbo); then,
# without -d, DEST unless the operand reads as a pattern (a wildcard, or the name of an
# entry or of a folder of entries, in any case, with either separator); the rest patterns.
# Several archives go each into DEST/NAME, or beside itself. A pattern that matches no entry
# leaves nothing behind and says which.
mkdir -p a/functions/sub b/functions
for f in a/config.cpp a/functions/f.sqf a/functions/sub/g.sqf b/functions/h.sqf b/other.txt; do
    printf x > "$f"
done
"$PBO" pack -q a && "$PBO" pack -q b && rm -r a b
for line in "a.pbo config.cpp" "a.pbo functions" "a.pbo FUNCTIONS/" 'a.pbo "Functions\sub"' \
    "a.pbo out" "a.pbo out *.sqf" "a.pbo -d config.cpp functions/sub" "a.pbo b.pbo -d many" \
    "b.pbo a.pbo" "a.pbo b.pbo functions" "a.pbo b.pbo other.txt" "a.pbo out nothing.txt" \
    "a.pbo b.pbo -d many2 config.cpp zzz*" "a.pbo -" "a.pbo -d ''"; do
    eval "\"\$PBO\" unpack $line" 2>&1
    echo "$line: exit $?" && find . -type f ! -name '*.pbo' | sort && rm -rf ./*/
done
