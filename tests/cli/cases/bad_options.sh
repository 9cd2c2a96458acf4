# Each command takes only its own options, each once, with its value; exit status 1.
mkdir tree
for line in "pack tree --frobnicate" "pack tree -o" "pack tree -q -v" "pack tree -q -q" \
    "list --compress x.pbo" "pack tree out -o x.pbo" "pack tree --prefix=" "test" \
    "cat x.pbo" "pack" "pack a b c" "info x" "--version x" "unpack -o x x.pbo"; do
    # shellcheck disable=SC2086
    "$PBO" $line 2>err
    status=$?
    head -1 err && echo "exit $status"
done
rm err && ls
