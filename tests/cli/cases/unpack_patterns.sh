# Patterns choose entries: * and ? (across folder levels too), "/" and "\" alike, case not
# counted. Only the chosen ones are written, into the folder a full unpack uses, and
# nothing there is deleted.
mkdir -p tree/scripts/ai tree/data && touch -d @1120737600 tree
for f in config.cpp scripts/init.sqf scripts/ai/loop.sqf data/tex.paa; do
    printf '%s' "$f" > "tree/$f" && touch -d @1120737600 "tree/$f"
done
"$PBO" pack --compress tree -q
for patterns in "*.sqf" "SCRIPTS/*" 'scripts\ai\*' "?onfig.cpp" "*/*.PAA config.cpp"; do
    rm -rf out && mkdir -p out/tree && printf keep > out/tree/kept.txt
    # shellcheck disable=SC2086
    "$PBO" unpack tree.pbo out $patterns
    echo "$patterns: exit $?" && (cd out/tree && find . -type f | sort)
done
cat out/tree/data/tex.paa && echo && date -u -r out/tree/data/tex.paa '+%F %T'
"$PBO" unpack tree.pbo out '*.sqf' nothing.txt
echo "exit $?"
