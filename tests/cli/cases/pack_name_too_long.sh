# A name longer than a record holds stops the pack before the old archive is touched.
mkdir -p tree && printf 1 > tree/a && "$PBO" pack -q tree
long=$(printf 'd%.0s' {1..120})
mkdir -p "tree/$long/$long/eeeeeeeeeeeeeee" && printf 2 > "tree/$long/$long/eeeeeeeeeeeeeee/f"
"$PBO" pack -q tree 2>&1 | sed "s/$long/D/g"
echo "exit ${PIPESTATUS[0]}" && ls && "$PBO" list tree.pbo | tail -1
