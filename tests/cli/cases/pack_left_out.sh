# Links are never followed, to folders or to files: one warning naming each, exit status 2.
mkdir -p tree elsewhere && printf abc > tree/a.txt && printf x > elsewhere/b.txt
ln -s ../elsewhere tree/linked && ln -s ../elsewhere/b.txt tree/b.txt
"$PBO" pack tree
echo "exit $?"
"$PBO" list --json tree.pbo | grep -o '"name": "[^"]*"'
